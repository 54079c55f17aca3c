#pragma once

#include "base/datafolder/AppPaths.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tavex {

// Dated copies of the case database, kept in the data folder at each normal
// end, so that damage found late still leaves recent good copies.
inline constexpr int BackupsKept = 10;

// The data folder's "Còpies de seguretat".
QString backupFolder(const AppPaths &paths);

// A dated copy's file name: "TAVEX-Kelmar-AAAAMMDD-HHMMSS.mdb".
QString backupName(const QDateTime &when);

// A regular expression, without anchors, that matches the names
// backupName() gives (and a few it never gives, such as month 13).
QString backupNamePattern();

// One dated copy and when it was taken: the time in its name, unless that
// lies after `now` (a clock that was once ahead), then the file's time.
struct DatedCopy {
    QString path;
    QDateTime when;
};

// The dated copies of exactly backupName()'s naming, newest first.
QList<DatedCopy> datedCopies(const AppPaths &paths, const QDateTime &now);

// Copies the data folder's case database into the backups folder under the
// name for `when` (made when missing), then prunes: of the dated copies whose
// name holds a time not after `when`, the ten newest are kept, the one just
// written always among them. Copies named in the future and files of any
// other name are never touched. On failure returns false with the system's
// text in `error`.
bool writeDatedBackup(const AppPaths &paths, const QDateTime &when, QString *error = nullptr);

// The newest dated copy; empty when there is none.
QString newestBackup(const AppPaths &paths);

} // namespace tavex
