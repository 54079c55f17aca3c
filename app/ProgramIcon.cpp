/*
 * Collects every picture in the :/icona resources as the fallback icon, used when the theme has
 * none under that name.
 */
#include "app/ProgramIcon.h"

#include <QDir>

namespace tavex {

QIcon programIcon()
{
    QIcon builtIn;
    for (const QFileInfo &picture : QDir(QStringLiteral(":/icona")).entryInfoList(QDir::Files))
        builtIn.addFile(picture.filePath());
    return QIcon::fromTheme(QStringLiteral("cat.tavex.Analisi"), builtIn);
}

} // namespace tavex
