#pragma once

#include "base/datafolder/AppPaths.h"

#include <QDateTime>
#include <QString>

namespace tavex {

// What changing a key came to, in the words the user is shown.
struct KeyChangeResult {
    bool ok = false;
    QString text;
    QString backup; // the dated copy made under the old key, when one was
};

// Gives the case database `file` the key `newCaseKey` in place of `oldCaseKey`,
// without ever leaving a half-done file:
// 1. refuses while the program holds the file or the databases of the data
//    folder of `paths` or of the file's folder, or when `oldCaseKey` does not fit;
// 2. when `file` is the data folder's case database, keeps a dated backup of
//    it (still under the old key) and checks it is byte for byte the file;
// 3. rekeys a copy next to the file and checks that it opens with the new key
//    only, is sound and holds as many rows in every table as the file;
// 4. for the data folder's case database, prepares the application-folder
//    copy the same way when there is one;
// 5. holding the file as the program does, checks it has not changed in the
//    meantime and renames the new file(s) into place. Windows renames over
//    no file held open: there the engine's hold gives way to one that lets
//    no other process open the file, the check is made again under it, and
//    it ends right before the rename.
// Any failure before step 5 leaves the file and its copy as they were; the
// temporary files carry the names the program's start-up clears away.
KeyChangeResult changeCaseKey(const QString &file, const AppPaths &paths, const QString &oldCaseKey,
                              const QString &newCaseKey, const QDateTime &now);

// The copies of the data folder's case database that still open with
// `caseKey`: the application-folder copy, then the dated copies, newest first.
QStringList copiesUnderKey(const AppPaths &paths, const QString &caseKey, const QDateTime &now);

// What the user is told about `copies` still under the old key once the
// data folder's case database has the new one.
QString copiesLeftText(const QStringList &copies);

// Gives the copies of the data folder's case database that still open with
// `oldCaseKey` the key `newCaseKey`, each as changeCaseKey() changes a file given by
// name: a new file beside it, checked to open with the new key only and to
// hold every row, renamed over it; a copy that fails stays as it was. One
// dated copy keeps the old key, in case the new one is lost: `keep` when
// given (the one just made), else the newest under the old key. Fails when
// any copy could not be changed, saying which.
KeyChangeResult changeCopiesKey(const AppPaths &paths, const QString &oldCaseKey,
                                const QString &newCaseKey, const QString &keep,
                                const QDateTime &now);

// True when the case database `file` opens with `caseKey`.
bool opensWithKey(const QString &file, const QString &caseKey);

} // namespace tavex
