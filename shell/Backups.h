#pragma once

#include "shell/AppPaths.h"

#include <QDateTime>
#include <QString>

namespace tavex {

// Dated copies of the case database, kept in the data folder at each normal
// end, so that damage found late still leaves recent good copies.
inline constexpr int BackupsKept = 10;

// The data folder's "Còpies de seguretat".
QString backupFolder(const AppPaths &paths);

// A dated copy's file name: "TAVEX-Kelmar-AAAAMMDD-HHMMSS.mdb".
QString backupName(const QDateTime &when);

// A regular expression, without anchors, that matches exactly the names
// backupName() gives.
QString backupNamePattern();

// Copies the data folder's case database into the backups folder under the
// name for `when` (made when missing), then removes the oldest dated copies
// beyond BackupsKept. Files of any other name there are never touched.
// On failure returns false with the system's text in `error`.
bool writeDatedBackup(const AppPaths &paths, const QDateTime &when, QString *error = nullptr);

// The newest dated copy; empty when there is none.
QString newestBackup(const AppPaths &paths);

} // namespace tavex
