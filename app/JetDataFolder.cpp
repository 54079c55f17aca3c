#include "app/JetDataFolder.h"

#include "base/Backups.h"
#include "base/DurableFile.h"
#include "base/PrivateFiles.h"
#include "base/SystemErrorText.h"
#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "base/database/FileKind.h"
#include "caseimport/CaseImport.h"
#include "caseimport/CaseSource.h"
#include "caseimport/ReportFile.h"
#include "caseimport/SourceOpening.h"
#include "casestore/AlumneTable.h"
#include "scoring/norms/NormsCsv.h"
#include "scoring/norms/NormsDatabase.h"
#include "scoring/norms/NormsJet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace tavex {
namespace {

// Where the new files are written whole before any original moves. A
// conversion killed half-way leaves only this folder, which the next one
// clears first.
QString stagingFolder(const AppPaths &paths)
{
    return paths.dataFolder + QStringLiteral("/.Conversió en curs");
}

// Clears the staging folder. A link found in its place goes, never what it
// points to.
void clearStaging(const QString &folder)
{
    if (QFileInfo(folder).isSymLink())
        QFile::remove(folder);
    else
        QDir(folder).removeRecursively();
}

// The data file at `data`, or the application-folder copy the start would
// restore it from, when it is a Jet file.
QString jetFileAt(const QString &data, const QString &app)
{
    const QString file = QFileInfo::exists(data) || QFileInfo(data).isSymLink() ? data : app;
    return db::fileKind(file) == db::FileKind::Jet ? file : QString();
}

// One Jet original and the new file that takes its place.
struct Swap {
    QString original;
    QString target; // the data folder's file
    QString staged; // the new file, whole
    QString kept;   // the original's name in the backups folder
    bool isKept = false;
    bool placed = false;
};

QString keptName(const AppPaths &paths, const QString &original, const QDateTime &now)
{
    const QString base = QFileInfo(original).completeBaseName();
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir folder(backupFolder(paths));
    QString name = QStringLiteral("%1 (Access) %2.mdb").arg(base, stamp);
    for (int n = 2;
         QFileInfo::exists(folder.filePath(name)) || QFileInfo(folder.filePath(name)).isSymLink();
         ++n)
        name = QStringLiteral("%1 (Access) %2-%3.mdb").arg(base, stamp).arg(n);
    return folder.filePath(name);
}

// The original gets a second name in the backups folder, its bytes
// untouched; across file systems it is copied there.
bool keep(Swap &swap, QString *why)
{
    const int linkError = linkFile(swap.original, swap.kept);
    if (linkError == 0) {
        swap.isKept = true;
        return true;
    }
    if (linkError != EXDEV && linkError != EPERM && linkError != EMLINK) {
        *why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(swap.kept),
                                            systemErrorText(linkError));
        return false;
    }
    // On another file system: a whole copy, on disk, the user's only.
    if (!copyFileAtomically(swap.original, swap.kept, why))
        return false;
    swap.isKept = true;
    return true;
}

// Puts each new file in place once every original is kept; on a failure
// the originals go back and the kept names are dropped.
bool swapInPlace(const AppPaths &paths, std::vector<Swap> &swaps, QString *why)
{
    const QString backups = backupFolder(paths);
    const bool madeBackups = !QFileInfo::exists(backups);
    bool ok = makePrivateFolder(backups, why);
    if (!ok)
        *why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(backups), *why);
    for (Swap &swap : swaps) {
        if (!ok)
            break;
        ok = keep(swap, why);
    }
    if (ok) {
        for (Swap &swap : swaps) {
            if (const int code = renameOver(swap.staged, swap.target); code != 0) {
                *why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(swap.target),
                                                    systemErrorText(code));
                ok = false;
                break;
            }
            swap.placed = true;
        }
    }
    if (ok) {
        // The kept originals and the new files are on disk before the
        // application folder's originals go.
        syncFolder(backups);
        for (const Swap &swap : swaps)
            syncFolder(QFileInfo(swap.target).absolutePath());
        // An application-folder original now lives only in the backups folder.
        for (const Swap &swap : swaps)
            if (swap.original != swap.target)
                QFile::remove(swap.original);
        // A kept original is now reached only from the backups folder: like
        // every copy of case data there, it is the user's only.
        for (const Swap &swap : swaps)
            QFile::setPermissions(swap.kept, PrivateFileMode);
        return true;
    }
    for (Swap &swap : swaps) {
        if (swap.placed) {
            if (swap.original == swap.target)
                renameOver(swap.kept, swap.target);
            else
                QFile::remove(swap.target);
        } else if (swap.isKept) {
            QFile::remove(swap.kept);
        }
    }
    if (madeBackups)
        QDir().rmdir(backups);
    return false;
}

QString normsSummary(const QString &file, const norms::NormTables &tables)
{
    return QStringLiteral("Barems de %1: %2 files de Centils, %3 de Gauss i %4 de Predictors.")
        .arg(QDir::toNativeSeparators(file))
        .arg(tables.centils.size())
        .arg(tables.gauss.size())
        .arg(tables.predictors.size());
}

} // namespace

QStringList JetDataFiles::all() const
{
    QStringList files;
    for (const QString &file : {cases, norms})
        if (!file.isEmpty())
            files << QDir::toNativeSeparators(file);
    return files;
}

JetDataFiles findJetDataFiles(const AppPaths &paths)
{
    return {jetFileAt(paths.caseDatabase(), paths.appCaseDatabase()),
            jetFileAt(paths.normsDatabase(), paths.appNormsDatabase())};
}

JetConversion convertJetDataFiles(const AppPaths &paths, const JetDataFiles &found,
                                  const QString &caseKey, const QDateTime &now)
{
    const QString staging = stagingFolder(paths);
    clearStaging(staging);
    struct Cleanup {
        QString folder;
        ~Cleanup() { clearStaging(folder); }
    } cleanup{staging};

    JetConversion result;
    const auto failed = [&](const QString &why) {
        result.fault = QStringLiteral("No s'han pogut convertir les bases de dades en format "
                                      "Access.\n%1\nNo s'ha modificat cap fitxer.")
                           .arg(why);
        return result;
    };
    QString why;
    if (!makePrivateFolder(staging, &why))
        return failed(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(staging), why));

    std::vector<Swap> swaps;
    caseimport::ImportReport imported;
    QStringList summary;
    try {
        if (!found.norms.isEmpty()) {
            const norms::NormTables tables = norms::readNormsJet(found.norms);
            const QString staged = staging + u'/' + AppPaths::normsDatabaseName();
            norms::writeNormsDatabase(tables, staged);
            swaps.push_back(
                {found.norms, paths.normsDatabase(), staged, keptName(paths, found.norms, now)});
            summary << normsSummary(found.norms, tables);
        }
        if (!found.cases.isEmpty()) {
            const QString staged = staging + u'/' + AppPaths::caseDatabaseName();
            createCaseDatabase(staged, caseKey);
            const std::unique_ptr<caseimport::CaseSource> source =
                caseimport::openCaseSource(found.cases, staged, caseKey, {});
            if (!source)
                return failed(QStringLiteral("No s'ha pogut llegir %1.")
                                  .arg(QDir::toNativeSeparators(found.cases)));
            // The import's own dated copy is of the new, empty file: it stays
            // in the staging folder and goes with it.
            AppPaths stagedPaths = paths;
            stagedPaths.dataFolder = staging;
            const std::unique_ptr<db::Database> target =
                db::Database::open(staged, {.exclusive = true, .key = caseKey});
            upgradeAlumne(*target);
            imported = caseimport::importCases(*source, *target, stagedPaths, now);
            target->close();
            if (!imported.written)
                return failed(QStringLiteral("La importació dels casos s'ha aturat."));
            swaps.push_back(
                {found.cases, paths.caseDatabase(), staged, keptName(paths, found.cases, now)});
            summary << caseimport::summaryText(imported); // it names the file
        }
    } catch (const norms::NormsError &error) {
        return failed(error.message());
    } catch (const caseimport::SourceError &error) {
        return failed(error.message());
    } catch (const caseimport::ImportError &error) {
        return failed(error.message());
    } catch (const db::DbError &error) {
        return failed(engineErrorText(QStringLiteral("El motor de dades ha fallat."), error));
    } catch (const std::exception &error) {
        return failed(QString::fromStdString(error.what()));
    }

    if (!swapInPlace(paths, swaps, &why))
        return failed(why);

    if (!found.cases.isEmpty()) {
        try {
            result.report = caseimport::writeReportFile(imported, paths.exportFolder(), now);
            summary << QStringLiteral("Informe de la importació: %1")
                           .arg(QDir::toNativeSeparators(result.report));
        } catch (const caseimport::ImportError &error) {
            summary << error.message();
        }
    }
    summary << QStringLiteral("Els fitxers originals es conserven a %1.")
                   .arg(QDir::toNativeSeparators(backupFolder(paths)));
    result.summary = summary.join(QStringLiteral("\n\n"));
    return result;
}

} // namespace tavex
