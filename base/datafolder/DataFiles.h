#pragma once

#include "base/database/QuickCheck.h"
#include "base/datafolder/AppPaths.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <utility>

#include <QString>
#include <QStringList>

namespace tavex {

// Copies from which a missing data file may be restored are checked first;
// this says what the engine finds in `copy` (the rows of the case table for
// a case database), before it is copied over `dataFile`.
using CopyCheck = std::function<db::FileCheck(const QString &copy, const QString &dataFile)>;

// The check the program makes: the engine's quick check on the copy as it
// lies on disk, and for the case database (opened with `caseKey`) the rows
// of `caseTable`.
CopyCheck engineCopyCheck(const QString &caseKey, const QString &caseTable);

// What restoring changed in the data folder, so that a start that fails
// afterwards can leave the folders as it found them, and what the user is
// told about it.
struct RestoredFiles {
    bool madeDataFolder = false;
    bool madeBackupFolder = false;
    QStringList copiedIn; // data-folder files copied from a copy
    // Journals left by a missing file, moved into the backups folder: from, to.
    QList<std::pair<QString, QString>> setAside;
    QString notice; // Catalan, for the user; empty when nothing needs saying
    QString fault;  // Catalan: a missing file none of whose copies is sound
};

// The first half of preparation: makes the data folder when it is missing and
// restores each database it lacks. The case database comes from the newest
// copy, by the time it was taken, that `check` finds sound, among the
// application-folder copy and the dated copies; the norms database from its
// application-folder copy when sound. A journal (-journal, -wal) that the
// missing file left behind never meets the restored copy: it is first moved
// into the backups folder under a dated name, and the user is told. Copies
// stay where they are; a copy that cannot be written is skipped.
RestoredFiles restoreDataFiles(const AppPaths &paths, const CopyCheck &check, const QDateTime &now);

// Takes back what restoreDataFiles() did: removes the files it copied in
// (their originals are still where they were), puts the journals it set aside
// back, and removes the folders it made when they are empty again.
void undoRestore(const AppPaths &paths, const RestoredFiles &restored);

// The second half: removes each application-folder copy whose file the data
// folder holds. Run only once both databases have been opened and checked,
// so that a copy is never dropped in favour of a file that turns out to be
// unusable.
void discardApplicationCopies(const AppPaths &paths);

// Both halves at once, for callers that open nothing in between.
void prepareDataFiles(const AppPaths &paths, const CopyCheck &check, const QDateTime &now);

// A SHA-256 digest of the file's bytes; empty when it cannot be read.
QByteArray fileDigest(const QString &path);

// A write cut short by a killed program leaves its temporary file behind.
// Removes, from the application folder, the data folder and the backups
// folder, the temporary files of DurableFile's naming, and those an earlier
// version of the program named "<database>.tmp-<process>" for our own
// database files, whose number is not that of a running TAVEX process
// (process numbers are reused, so a live process of another program does not
// keep one); nothing else is touched. The same for DurableFile's temporary
// files in the export and print folders.
void removeLeftoverCopies(const AppPaths &paths);

// Copies both databases from the data folder into the application folder.
// Stops at the first failure and returns its text; an empty text means done.
QString writeShutdownCopies(const AppPaths &paths);

} // namespace tavex
