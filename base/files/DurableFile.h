#pragma once

#include "base/files/PrivateFiles.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

namespace tavex {

// A new file written beside its target and put in the target's place in one
// step once it is whole, so that a failure or a cancel leaves the target as
// it was. It is its user's only while it is written.
//
// Where the folder's file system allows it (Unnamed), the file has no name
// at all until it is complete: a program killed mid-write leaves nothing
// behind. Elsewhere (a USB stick's FAT, some network folders, and any file
// an engine must open by name, which adds its journal beside it) it is
// named "<name>.tmp-<pid>-XXXXXX" and removed, with such a journal, unless
// it was put in place; the leftovers of a killed program are removed by
// removeDeadTemporaries(). Once in place, the file and its folder are on
// the disk: a power cut keeps the old file or the whole new one.
class DurableFile {
public:
    enum class Naming { Named, UnnamedWherePossible };

    explicit DurableFile(const QString &target, Naming naming = Naming::Named);
    ~DurableFile();
    DurableFile(const DurableFile &) = delete;
    DurableFile &operator=(const DurableFile &) = delete;

    // Makes the temporary file; false with the reason (Catalan) in `error`.
    bool create(QString *error);
    // A path through which a writer opens the file (for an unnamed file, the
    // path of this process's descriptor).
    const QString &path() const { return m_path; }
    bool unnamed() const { return m_fd >= 0; }

    // Writes `bytes` as the file's whole content; false with the reason
    // (Catalan) in `error`.
    bool write(const QByteArray &bytes, QString *error);

    // Flushes the file to the disk, gives it `mode` and puts it over the
    // target, the folder flushed too; false with the reason (Catalan) in
    // `error`, the target untouched. `letGo`, when given, runs once the file
    // is on the disk, right before the move: it closes what still holds the
    // target (Windows replaces no file held open), so that the target is
    // free for the shortest time.
    bool putInPlace(QFileDevice::Permissions mode, QString *error,
                    const std::function<void()> &letGo = {});

    // The same under `name`, a file of the target's folder, but only when no
    // file has that name: false with `*taken` set when one has.
    bool putInPlaceAsNew(const QString &name, QFileDevice::Permissions mode, bool *taken,
                         QString *error);

private:
    bool createNamed(QString *error);
    bool flush(QFileDevice::Permissions mode, QString *error);

    QString m_target;
    Naming m_naming;
    QString m_path;
    int m_fd = -1; // the unnamed file
    bool m_placed = false;
};

// Writes `bytes` to `path` with `mode` through a DurableFile, so that on
// failure the old file stays and `error` holds the reason, in Catalan.
bool writeFileDurably(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                      QFileDevice::Permissions mode = PrivateFileMode);

// Copies `source` over `target` (mode 0600) through a DurableFile, so that
// `target` is either the old file or the whole new one. On failure returns
// false with "<file>: <reason>" (Catalan) in `error`.
bool copyFileAtomically(const QString &source, const QString &target, QString *error = nullptr);

// The same, but only as a new file: false with `*taken` set when a file
// already has the name `target`, which stays as it was.
bool copyFileAsNew(const QString &source, const QString &target, bool *taken,
                   QString *error = nullptr);

// Renames `from` over `to` in one step (on Windows written through to the
// disk). Returns 0, or the error number.
int renameOver(const QString &from, const QString &to);

// Renames `from` to `to` only when no file has that name: 0, or the error
// number (EEXIST when one has).
int renameAsNew(const QString &from, const QString &to);

// Gives the file `from` the second name `to`, a hard link. Returns 0, or the
// error number: EXDEV across disks, EPERM where the disk has no links.
int linkFile(const QString &from, const QString &to);

// Makes the renames and links made in `folder` durable (an fsync of the
// folder itself), for a move the unit above does not make.
void syncFolder(const QString &folder);

// Writes all `size` bytes to `fd`, a short write or an interruption going
// on where it stopped. Returns 0, or the error number that stopped it.
int writeWhole(int fd, const char *data, qsizetype size);

// Removes from `folder` the temporary files of DurableFile's naming
// whose program is no longer running. Nothing else is touched.
void removeDeadTemporaries(const QString &folder);

} // namespace tavex
