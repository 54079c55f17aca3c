#pragma once

#include "shell/AppPaths.h"

#include <QString>
#include <QStringList>

namespace tavex {

// Puts both databases into the data folder before they are opened: a file the
// data folder already holds wins and its application-folder copy is dropped;
// a missing one is restored from the application folder. Nothing here reports
// an error: an action that fails is skipped, and a copy is removed only when
// the data folder holds the file. Restores, then discards in one go:
// start-up itself opens the databases in between (restoreDataFiles(),
// discardApplicationCopies()).
void prepareDataFiles(const AppPaths &paths);

// What restoring changed in the data folder, so that a start that fails
// afterwards can leave the folders as it found them.
struct RestoredFiles {
    bool madeDataFolder = false;
    QStringList copiedIn; // data-folder files copied from the application folder
};

// The first half of preparation: makes the data folder when it is missing and
// copies into it each database it lacks from the application folder. The
// application-folder copies stay; failures are skipped.
RestoredFiles restoreDataFiles(const AppPaths &paths);

// Takes back what restoreDataFiles() did: removes the files it copied in
// (their originals are still in the application folder) and the data folder
// when it made it and it is empty again.
void undoRestore(const AppPaths &paths, const RestoredFiles &restored);

// The second half: removes each application-folder copy whose file the data
// folder holds. Run only once both databases have been opened, so that a copy
// is never dropped in favour of a file that turns out to be unusable.
void discardApplicationCopies(const AppPaths &paths);

// The name copyFileAtomically() gives its temporary file next to `target`.
QString temporaryCopyName(const QString &target, qint64 pid);

// A copy cut short by a killed program leaves its temporary file behind.
// Removes, from the application folder, the data folder and the backups
// folder, the temporary files of our own naming for our own database files
// whose process is no longer running; nothing else is touched.
void removeLeftoverCopies(const AppPaths &paths);

// Copies `source` over `target` through a temporary file in the target's
// folder, flushed to disk and renamed into place, so that `target` is either
// the old file or the whole new one. On failure returns false with the
// system's text in `error`.
bool copyFileAtomically(const QString &source, const QString &target, QString *error = nullptr);

// Copies both databases from the data folder into the application folder.
// Stops at the first failure and returns its text; an empty text means done.
QString writeShutdownCopies(const AppPaths &paths);

} // namespace tavex
