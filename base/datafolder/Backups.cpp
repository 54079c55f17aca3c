/*
 * Names, lists, writes and prunes dated copies of the case database in a folder under the data
 * folder. A copy's name is the case database's base name, a '-', a local time stamp and the
 * database's suffix. nameTime reads the time back only from a name that backupName would give for
 * that same time, so other files in the folder never count. writeDatedBackup copies the database
 * atomically and then prunes older copies down to BackupsKept. datedCopies lists the copies newest
 * first, and newestBackup takes the first of that list.
 */
#include "base/datafolder/Backups.h"

#include "base/files/DurableFile.h"
#include "base/files/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace tavex {
namespace {

const QString &stampFormat()
{
    static const QString format = QStringLiteral("yyyyMMdd-HHmmss");
    return format;
}

QString caseBaseName()
{
    return QFileInfo(AppPaths::caseDatabaseName()).completeBaseName();
}
QString caseSuffix()
{
    return u'.' + QFileInfo(AppPaths::caseDatabaseName()).suffix();
}

// The time in a dated copy's name; invalid for a name backupName() never
// gives (no such date, or not our pattern at all).
QDateTime nameTime(const QString &name)
{
    // Built once and anchored at both ends, so a name with anything before or after the pattern
    // does not match.
    static const QRegularExpression dated(u'^' + backupNamePattern() + u'$');
    if (!dated.match(name).hasMatch())
        return {};
    // The stamp starts after the base name and its '-'. Its 15 characters are 8 digits, a '-' and
    // 6 digits.
    const qsizetype start = caseBaseName().size() + 1;
    const QDateTime when = QDateTime::fromString(name.mid(start, 15), stampFormat());
    // The round trip rejects stamps that match the pattern but name no real time, such as a month
    // 13, and names whose stamp renders back differently.
    return when.isValid() && backupName(when) == name ? when : QDateTime();
}

struct Named {
    QString name;
    QDateTime when; // from the name
};

QList<Named> namedCopies(const QString &folder)
{
    QList<Named> copies;
    // Only plain files are listed, and names that nameTime rejects are skipped.
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (const QDateTime when = nameTime(name); when.isValid())
            copies.push_back({name, when});
    return copies;
}

} // namespace

QString backupFolder(const AppPaths &paths)
{
    return paths.dataFolder + QStringLiteral("/Còpies de seguretat");
}

QString backupName(const QDateTime &when)
{
    return caseBaseName() + u'-' + when.toString(stampFormat()) + caseSuffix();
}

QString backupNamePattern()
{
    return QRegularExpression::escape(caseBaseName()) + QStringLiteral("-[0-9]{8}-[0-9]{6}")
           + QRegularExpression::escape(caseSuffix());
}

QList<DatedCopy> datedCopies(const AppPaths &paths, const QDateTime &now)
{
    const QString folder = backupFolder(paths);
    QList<DatedCopy> copies;
    for (const Named &copy : namedCopies(folder)) {
        const QString path = folder + u'/' + copy.name;
        // A copy named in the future is dated by its modification time instead, so its name alone
        // cannot put it at the top of the list.
        copies.push_back({path, copy.when <= now
                                    ? copy.when
                                    : QFileInfo(path).fileTime(QFileDevice::FileModificationTime)});
    }
    std::stable_sort(copies.begin(), copies.end(), [](const DatedCopy &a, const DatedCopy &b) {
        // Newest first. Equal times are ordered by path, descending, so the order is the same on
        // every call.
        return a.when != b.when ? a.when > b.when : a.path > b.path;
    });
    return copies;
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
    const QString written = backupName(when);
    // When the copy fails, nothing is pruned.
    if (!copyFileAtomically(paths.caseDatabase(), folder + u'/' + written, error))
        return false;

    // Prune by the time in the names, never past `when`: a copy named in the
    // future tells nothing about its age and is left alone.
    QList<Named> past = namedCopies(folder);
    // The copy just written is kept out of the list but counts as one of BackupsKept, which is why
    // pruning starts at BackupsKept - 1. Example: with 10 kept and 12 earlier copies, indices 9 to
    // 11 (the 3 oldest) are removed, leaving 9 plus the new one.
    past.removeIf([&](const Named &copy) { return copy.when > when || copy.name == written; });
    std::sort(past.begin(), past.end(),
              [](const Named &a, const Named &b) { return a.when > b.when; });
    for (qsizetype i = BackupsKept - 1; i < past.size(); ++i)
        QFile::remove(folder + u'/' + past[i].name);
    return true;
}

QString newestBackup(const AppPaths &paths)
{
    const QList<DatedCopy> copies = datedCopies(paths, QDateTime::currentDateTime());
    // An empty string when the folder holds no dated copy.
    return copies.isEmpty() ? QString() : copies.first().path;
}

} // namespace tavex
