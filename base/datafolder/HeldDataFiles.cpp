/*
 * Checks `target`, then the case and norms databases of its folder, and returns the first that
 * db::isDatabaseHeld reports as held.
 */
#include "base/datafolder/HeldDataFiles.h"

#include "base/database/Database.h"
#include "base/datafolder/AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace tavex {

QString heldDataFile(const QString &target)
{
    const QDir folder = QFileInfo(target).absoluteDir();
    for (const QString &file : {target, folder.filePath(AppPaths::caseDatabaseName()),
                                folder.filePath(AppPaths::normsDatabaseName())})
        if (db::isDatabaseHeld(file))
            return file;
    return {};
}

// The path is shown with native separators inside a fixed Catalan message.
QString heldDataFileText(const QString &file)
{
    return QStringLiteral("La base de dades %1 està en ús: tanqueu TAVEX Anàlisi i torneu-ho a "
                          "provar.")
        .arg(QDir::toNativeSeparators(file));
}

} // namespace tavex
