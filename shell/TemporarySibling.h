#pragma once

#include <QFileDevice>
#include <QString>

namespace tavex {

// A new file written under a temporary name in the folder of its target
// ("<name>.XXXXXX.tmp" beside it, its user's only while it is written) and
// put in the target's place in one step once it is whole, so that a failure
// or a cancel leaves the target as it was. The temporary file, and a
// journal the engine may have left beside it, are removed unless the file
// was put in place.
class TemporarySibling {
public:
    explicit TemporarySibling(const QString &target);
    ~TemporarySibling();
    TemporarySibling(const TemporarySibling &) = delete;
    TemporarySibling &operator=(const TemporarySibling &) = delete;

    // Makes the temporary file; false with the system's text in `error`.
    bool create(QString *error);
    const QString &path() const { return m_path; }

    // Flushes the file to the disk, gives it `mode` and renames it over the
    // target; false with the system's text in `error`, the target untouched.
    bool putInPlace(QFileDevice::Permissions mode, QString *error);

private:
    QString m_target;
    QString m_path;
    bool m_placed = false;
};

} // namespace tavex
