/*
 * Keeps timestamped copies of the case database in the backups folder. Names come from the case
 * file name plus a fixed-width stamp, and the same pattern picks those copies out.
 * writeDatedBackup makes the folder, copies the database atomically and then trims the oldest
 * copies. newestBackup returns the last name in the sorted list.
 */
#include "shell/Backups.h"

#include "shell/DataFiles.h"
#include "shell/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tavex {
namespace {

QString caseBaseName()
{
    // completeBaseName drops only the last suffix, so a name containing dots keeps everything
    // before it.
    return QFileInfo(AppPaths::caseDatabaseName()).completeBaseName();
}
QString caseSuffix()
{
    return u'.' + QFileInfo(AppPaths::caseDatabaseName()).suffix();
}

// The dated copies, oldest first: the date in the name sorts as text.
QStringList datedCopies(const AppPaths &paths)
{
    // Anchored and compiled once: other files, and the temporary files whose names extend a
    // copy's, never match.
    static const QRegularExpression dated(u'^' + backupNamePattern() + u'$');
    QStringList names = QDir(backupFolder(paths)).entryList(QDir::Files, QDir::Name);
    names.removeIf([](const QString &name) { return !dated.match(name).hasMatch(); });
    // The stamp is fixed width, year first, so text order is time order.
    names.sort();
    return names;
}

} // namespace

QString backupFolder(const AppPaths &paths)
{
    return paths.dataFolder + QStringLiteral("/Còpies de seguretat");
}

QString backupName(const QDateTime &when)
{
    return caseBaseName() + u'-' + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + caseSuffix();
}

QString backupNamePattern()
{
    return QRegularExpression::escape(caseBaseName()) + QStringLiteral("-[0-9]{8}-[0-9]{6}")
           + QRegularExpression::escape(caseSuffix());
}

bool writeDatedBackup(const AppPaths &paths, const QDateTime &when, QString *error)
{
    const QString folder = backupFolder(paths);
    QString why;
    if (!makePrivateFolder(folder, &why)) {
        if (error)
            *error = QStringLiteral("%1: no s'ha pogut crear la carpeta (%2).")
                         .arg(QDir::toNativeSeparators(folder), why);
        return false;
    }
    // The new copy is written before trimming, so it counts among the BackupsKept copies kept.
    if (!copyFileAtomically(paths.caseDatabase(), folder + u'/' + backupName(when), error))
        return false;
    const QStringList copies = datedCopies(paths);
    // Removes the first size − BackupsKept names: with 12 copies, indexes 0 and 1 go. Removal
    // failures are not reported.
    for (qsizetype i = 0; i + BackupsKept < copies.size(); ++i)
        QFile::remove(folder + u'/' + copies[i]);
    return true;
}

QString newestBackup(const AppPaths &paths)
{
    const QStringList copies = datedCopies(paths);
    return copies.isEmpty() ? QString() : backupFolder(paths) + u'/' + copies.last();
}

} // namespace tavex
