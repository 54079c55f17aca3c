/*
 * Prepares the data folder at start-up and looks after its spare copies. restoreDataFiles fills in
 * a missing case or norms database from the newest copy that a CopyCheck passes. Before that, it
 * moves aside any journal the missing file left behind, and it records each change in
 * RestoredFiles so that undoRestore can reverse them. discardApplicationCopies later drops the
 * application-folder copies whose file the data folder holds. The remaining functions hash files,
 * sweep away leftover temporaries and write shutdown copies.
 */
#include "base/datafolder/DataFiles.h"

#include "base/datafolder/Backups.h"
#include "base/files/DurableFile.h"
#include "base/files/Leftovers.h"
#include "base/files/PrivateFiles.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tavex {
namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A copy from which a missing file may be restored, and when it was taken.
struct Candidate {
    QString path;
    QDateTime when;
};

// The application-folder copy is dated by its modification time, and the dated copies by
// datedCopies' time. Because it is pushed first and the sort is stable, the application copy stays
// ahead of a dated copy with the same time.
QList<Candidate> caseCandidates(const AppPaths &paths, const QDateTime &now)
{
    QList<Candidate> candidates;
    const QFileInfo app(paths.appCaseDatabase());
    if (app.isFile())
        candidates.push_back({app.filePath(), app.fileTime(QFileDevice::FileModificationTime)});
    for (const DatedCopy &copy : datedCopies(paths, now))
        candidates.push_back({copy.path, copy.when});
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.when > b.when; });
    return candidates;
}

// Moves each journal that the missing `dataFile` left behind into the backups
// folder under a name no database file will ever take for its own journal.
bool setJournalsAside(const AppPaths &paths, const QString &dataFile, const QDateTime &now,
                      RestoredFiles &restored, QStringList &told)
{
    // Each suffix is handled in turn. A failure returns false at once, and the journals already
    // moved stay listed in restored.setAside so that undoRestore can bring them back.
    for (const QString &suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        const QString journal = dataFile + suffix;
        if (!QFileInfo::exists(journal))
            continue;
        const QString folder = backupFolder(paths);
        if (!QFileInfo(folder).isDir()) {
            if (!QDir().mkpath(folder))
                return false;
            // Set only when this call made the folder, so undoRestore removes only a folder it
            // created.
            restored.madeBackupFolder = true;
        }
        const QString base = folder + u'/' + QFileInfo(journal).fileName()
                             + QStringLiteral("-apartat-")
                             + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // When the dated name is taken, the names base-2, base-3 and so on are tried until one is
        // free.
        QString target = base;
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = base + u'-' + QString::number(n);
        if (!QFile::rename(journal, target))
            return false;
        restored.setAside.push_back({journal, target});
        told << QStringLiteral("El fitxer %1, que havia deixat la base de dades que faltava, "
                               "s'ha apartat a %2: no pertany a la còpia restaurada.")
                    .arg(native(journal), native(target));
    }
    return true;
}

// Restores the missing `dataFile` from the first of `candidates` that
// `check` finds sound; true when it was copied in.
bool restore(const AppPaths &paths, const QString &dataFile, const QList<Candidate> &candidates,
             const CopyCheck &check, const QDateTime &now, RestoredFiles &restored,
             QStringList &told, db::FileCheck *chosenCheck, Candidate *chosen)
{
    // Nothing is done when the data file is present or there is no copy, and `fault` stays empty
    // in both cases.
    if (QFileInfo::exists(dataFile) || candidates.isEmpty())
        return false;
    QStringList refused;
    for (const Candidate &candidate : candidates) {
        const db::FileCheck found = check(candidate.path, dataFile);
        // Each refused copy is kept with its reason, so that when none passes the fault lists
        // every one.
        if (!found.sound()) {
            refused << QStringLiteral("%1: %2").arg(native(candidate.path), found.fault);
            continue;
        }
        // Journals are moved only once a sound copy has been found, so a missing file with no good
        // copy keeps its journals in place.
        if (!setJournalsAside(paths, dataFile, now, restored, told)) {
            restored.fault = QStringLiteral("No s'ha pogut apartar el diari que ha deixat %1, i "
                                            "no s'hi pot restaurar cap còpia mentre hi sigui.")
                                 .arg(native(dataFile));
            return false;
        }
        // A failed copy returns false with no fault, leaving the file missing; the later
        // candidates are not tried.
        if (!copyFileAtomically(candidate.path, dataFile))
            return false;
        restored.copiedIn << dataFile;
        *chosenCheck = found;
        *chosen = candidate;
        return true;
    }
    // Reached only when every candidate was refused.
    restored.fault = QStringLiteral("Falta la base de dades %1 i cap de les seves còpies no és "
                                    "bona:\n%2")
                         .arg(native(dataFile), refused.join(u'\n'));
    return false;
}

// Drops the spare copy when the data folder holds the file.
void discard(const QString &inData, const QString &inApp)
{
    // Only a regular file in the data folder counts; the result of the removal is ignored.
    if (QFileInfo(inData).isFile())
        QFile::remove(inApp);
}

} // namespace

CopyCheck engineCopyCheck(const QString &caseKey, const QString &caseTable)
{
    return [caseKey, caseTable](const QString &copy, const QString &dataFile) {
        // The case database is recognised by its file name alone; any other file is opened with no
        // key and no table.
        const bool cases = QFileInfo(dataFile).fileName() == AppPaths::caseDatabaseName();
        return cases ? db::checkFileOnDisk(copy, caseKey, caseTable)
                     : db::checkFileOnDisk(copy, QString());
    };
}

RestoredFiles restoreDataFiles(const AppPaths &paths, const CopyCheck &check, const QDateTime &now)
{
    RestoredFiles restored;
    // A first start finds no data folder; restoring into an existing one
    // means a file went missing, which the user is told about.
    // The folder holds the case database: its user's only.
    const bool firstStart = !QFileInfo(paths.dataFolder).isDir();
    // The folder is made in both cases, but its result is recorded only on a first start, so
    // undoRestore removes only a folder this start created.
    const bool madeFolder = makePrivateFolder(paths.dataFolder);
    if (firstStart)
        restored.madeDataFolder = madeFolder;

    QStringList told;
    db::FileCheck found;
    Candidate from;
    if (restore(paths, paths.caseDatabase(), caseCandidates(paths, now), check, now, restored, told,
                &found, &from)
        && !firstStart) {
        // The restored copy's time, row count and path lead the notice, ahead of the journal
        // messages that setJournalsAside added.
        told.prepend(QStringLiteral("S'ha restaurat la còpia del %1 amb %2 casos.\n(%3)")
                         .arg(from.when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
                         .arg(found.rows)
                         .arg(native(from.path)));
    }
    // The norms database is restored only when the case restore left no fault, and its one
    // candidate is the application-folder copy.
    if (restored.fault.isEmpty()) {
        QList<Candidate> norms;
        const QFileInfo app(paths.appNormsDatabase());
        if (app.isFile())
            norms.push_back({app.filePath(), app.fileTime(QFileDevice::FileModificationTime)});
        restore(paths, paths.normsDatabase(), norms, check, now, restored, told, &found, &from);
    }
    restored.notice = told.join(QStringLiteral("\n\n"));
    return restored;
}

void undoRestore(const AppPaths &paths, const RestoredFiles &restored)
{
    // Copied-in files go first, so that no returned journal lies beside a restored copy it does
    // not belong to.
    for (const QString &file : restored.copiedIn)
        QFile::remove(file);
    for (const auto &[from, to] : restored.setAside)
        QFile::rename(to, from);
    if (restored.madeBackupFolder)
        QDir().rmdir(backupFolder(paths)); // only when empty
    if (restored.madeDataFolder)
        QDir().rmdir(paths.dataFolder);
}

void discardApplicationCopies(const AppPaths &paths)
{
    discard(paths.caseDatabase(), paths.appCaseDatabase());
    discard(paths.normsDatabase(), paths.appNormsDatabase());
}

void prepareDataFiles(const AppPaths &paths, const CopyCheck &check, const QDateTime &now)
{
    // The RestoredFiles result, fault and notice included, is dropped here.
    restoreDataFiles(paths, check, now);
    discardApplicationCopies(paths);
}

QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Either failure gives an empty array. Otherwise the result is the raw digest bytes, not
    // hexadecimal.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

void removeLeftoverCopies(const AppPaths &paths)
{
    // The names an earlier version gave its copies: "<database>.tmp-<pid>".
    const QString pidSuffix = QStringLiteral("\\.tmp-([0-9]{1,10})$");
    // Anchored at both ends: one of the two database names followed by ".tmp-" and one to ten
    // digits, for example a case database name ending in ".tmp-1234".
    const QRegularExpression databases(
        QStringLiteral("^(?:") + QRegularExpression::escape(AppPaths::caseDatabaseName()) + u'|'
        + QRegularExpression::escape(AppPaths::normsDatabaseName()) + u')' + pidSuffix);
    removeLeftovers(paths.appFolder, databases);
    removeLeftovers(paths.dataFolder, databases);
    // The backup pattern has no anchors of its own, so '^' and pidSuffix's '$' bound it here.
    removeLeftovers(backupFolder(paths),
                    QRegularExpression(u'^' + backupNamePattern() + pidSuffix));
    for (const QString &folder : {paths.appFolder, paths.dataFolder, backupFolder(paths),
                                  paths.exportFolder(), paths.printFolder()})
        removeDeadTemporaries(folder);
}

// The case database is copied first, so a failure there leaves the norms copy unwritten.
QString writeShutdownCopies(const AppPaths &paths)
{
    QString error;
    if (!copyFileAtomically(paths.caseDatabase(), paths.appCaseDatabase(), &error))
        return error;
    if (!copyFileAtomically(paths.normsDatabase(), paths.appNormsDatabase(), &error))
        return error;
    return {};
}

} // namespace tavex
