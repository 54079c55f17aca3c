#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tavex {

class LockFile;

// Puts this program's databases in the place of a folder's Access (Jet)
// files, for the start's conversion and for the tools that write where
// such a file lies. One conversion of a folder at a time: the first holds
// a lock file in the folder for its whole length, and any other is refused.
//
// Each new file is written whole into a work folder inside the folder
// first. Only then is each Jet original copied, byte for byte, into the
// folder's «Còpies de seguretat» as "<name> (Access) AAAAMMDD-HHMMSS.mdb" (a
// file of its own, the user's only, never pruned nor restored from) and the
// new files renamed into place. An original is never changed, its mode
// included: a data file that is a link (to a USB stick, say) is replaced as
// a link, by the new file, and the file it named stays as it was. On a
// failure every entry is back as it was and the kept copies are gone.
class JetReplacement {
public:
    explicit JetReplacement(const QString &folder);
    ~JetReplacement(); // the work folder goes and the lock is let go
    JetReplacement(const JetReplacement &) = delete;
    JetReplacement &operator=(const JetReplacement &) = delete;

    // Takes the folder's lock and makes a fresh work folder (what a killed
    // conversion left there goes first); false with the reason (Catalan) in
    // `fault`, which says so when another conversion holds the folder.
    bool begin(QString *fault);

    // Where to write the new file that is to replace the Jet file `original`
    // at `target`: the target itself, or (a file missing from the data
    // folder) the application folder's copy, which goes once it is kept.
    // Empty with the reason in `fault` when `original` is no longer a Jet
    // file: another conversion finished meanwhile.
    QString stage(const QString &original, const QString &target, QString *fault);

    // Keeps every original staged, then puts each new file in its place;
    // false with the reason (Catalan, naming the file) in `fault`, every
    // entry as it was.
    bool putInPlace(const QDateTime &now, QString *fault);

    // For the user, once in place: where the originals are kept, and for a
    // target that was a link, that the file it named was left alone.
    QString keptText() const;
    const QString &folder() const { return m_folder; }

private:
    struct Swap;
    bool keep(Swap &swap, const QString &backups, const QDateTime &now, QString *why);
    bool setAside(Swap &swap, QString *why);

    QString m_folder;
    std::unique_ptr<LockFile> m_lock;
    std::vector<Swap> m_swaps;
    bool m_begun = false;
    bool m_madeFolder = false;
    bool m_placed = false;
};

} // namespace tavex
