#pragma once

#include "shell/AppPaths.h"

#include <QString>

namespace tavex {

// Puts both databases into the data folder before they are opened: a file the
// data folder already holds wins and its application-folder copy is dropped;
// a missing one is restored from the application folder. Nothing here reports
// an error: an action that fails is skipped, and a copy is removed only when
// the data folder holds the file.
void prepareDataFiles(const AppPaths &paths);

// Copies `source` over `target` through a temporary file in the target's
// folder, flushed to disk and renamed into place, so that `target` is either
// the old file or the whole new one. On failure returns false with the
// system's text in `error`.
bool copyFileAtomically(const QString &source, const QString &target, QString *error = nullptr);

// Copies both databases from the data folder into the application folder.
// Stops at the first failure and returns its text; an empty text means done.
QString writeShutdownCopies(const AppPaths &paths);

} // namespace tavex
