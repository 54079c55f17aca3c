#pragma once

#include <QString>
#include <optional>

namespace tavex {

// Where a user may keep the case database key between starts: the desktop's
// secret store. Every answer is best effort: a store that is missing, locked,
// slow or failing counts as holding nothing, and a failed write or removal
// only means the key is asked for again next time.
class KeyStore {
public:
    virtual ~KeyStore() = default;

    // Whether keys can be kept here at all; cheap and quick enough to ask
    // before showing the key dialog.
    virtual bool available() = 0;
    // The key kept under `entry`, if any.
    virtual std::optional<QString> read(const QString &entry) = 0;
    // Keeps `key` under `entry`, replacing what was there; true when kept.
    virtual bool write(const QString &entry, const QString &key) = 0;
    // Forgets what is kept under `entry`.
    virtual void remove(const QString &entry) = 0;
};

// The entry a case database's key is kept under: its canonical path, so that
// two data folders never share a key, whichever way the folder is reached
// (on Windows, whatever the letter case it is written in).
// A path that does not exist yet resolves through its nearest existing folder.
QString keyStoreEntry(const QString &caseDatabase);

} // namespace tavex
