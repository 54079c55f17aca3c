#pragma once

#include "shell/AppPaths.h"

#include <QDateTime>
#include <QString>

namespace tavex {

// What changing a key came to, in the words the user is shown.
struct KeyChangeResult {
    bool ok = false;
    QString text;
};

// Gives the case database `file` the key `newKey` in place of `oldKey`,
// without ever leaving a half-done file:
// 1. refuses while the program holds the file or the databases of the data
//    folder of `paths` or of the file's folder, or when `oldKey` does not fit;
// 2. when `file` is the data folder's case database, keeps a dated backup of
//    it (still under the old key) and checks it is byte for byte the file;
// 3. rekeys a copy next to the file and checks that it opens with the new key
//    only, is sound and holds as many rows in every table as the file;
// 4. for the data folder's case database, prepares the application-folder
//    copy the same way when there is one;
// 5. holding the file as the program does, checks it has not changed in the
//    meantime and renames the new file(s) into place.
// Any failure before step 5 leaves the file and its copy as they were; the
// temporary files carry the names the program's start-up clears away.
KeyChangeResult changeCaseKey(const QString &file, const AppPaths &paths, const QString &oldKey,
                              const QString &newKey, const QDateTime &now);

} // namespace tavex
