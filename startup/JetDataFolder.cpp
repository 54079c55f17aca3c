/*
 * Converts the Jet norms and case files of a data folder into this program's own databases. Each
 * new file is written at a path staged by a JetReplacement, and only after every found file has
 * been written are they put in place together. Every failure, whether returned or thrown, ends in
 * a JetConversion whose fault carries the reason and whose summary stays empty. On success the
 * summary gathers each part's text, the import report's location and what the replacement kept.
 * jetCommandsAdvice instead lists the command lines that would bring the same files in by hand.
 */
#include "startup/JetDataFolder.h"

#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "base/datafolder/JetReplacement.h"
#include "base/text/ConsoleText.h"
#include "caseimport/CaseImport.h"
#include "caseimport/CaseSource.h"
#include "caseimport/ReportFile.h"
#include "caseimport/SourceOpening.h"
#include "casestore/AlumneTable.h"
#include "scoring/norms/NormsCsv.h"
#include "scoring/norms/NormsDatabase.h"
#include "scoring/norms/NormsJet.h"

#include <QDir>

namespace tavex {
namespace {

// The path is shown with native separators, followed by the row counts of the three norm tables in
// the order Centils, Gauss, Predictors.
QString normsSummary(const QString &file, const norms::NormTables &tables)
{
    return QStringLiteral("Barems de %1: %2 files de Centils, %3 de Gauss i %4 de Predictors.")
        .arg(QDir::toNativeSeparators(file))
        .arg(tables.centils.size())
        .arg(tables.gauss.size())
        .arg(tables.predictors.size());
}

} // namespace

JetConversion convertJetDataFiles(const AppPaths &paths, const JetDataFiles &found,
                                  const QString &caseKey, const QDateTime &now)
{
    JetConversion result;
    // Captures result by reference and returns a copy of it. Summary and report are filled only
    // after putInPlace, so every early return carries the fault alone.
    const auto failed = [&](const QString &why) {
        result.fault = QStringLiteral("No s'han pogut convertir les bases de dades en format "
                                      "Access.\n%1\nNo s'ha modificat cap fitxer.")
                           .arg(why);
        return result;
    };
    JetReplacement replacing(paths.dataFolder);
    QString why;
    // Nothing may be staged before begin succeeds. Its reason becomes the fault.
    if (!replacing.begin(&why))
        return failed(why);

    caseimport::ImportReport imported;
    QStringList summary;
    try {
        // Norms go first and cases second. A kind that was not found is skipped, so either block
        // may be absent.
        if (!found.norms.isEmpty()) {
            // An empty staged path means staging failed, with the reason in why.
            const QString staged = replacing.stage(found.norms, paths.normsDatabase(), &why);
            if (staged.isEmpty())
                return failed(why);
            const norms::NormTables tables = norms::readNormsJet(found.norms);
            norms::writeNormsDatabase(tables, staged);
            summary << normsSummary(found.norms, tables);
        }
        if (!found.cases.isEmpty()) {
            const QString staged = replacing.stage(found.cases, paths.caseDatabase(), &why);
            if (staged.isEmpty())
                return failed(why);
            createCaseDatabase(staged, caseKey);
            const std::unique_ptr<caseimport::CaseSource> source =
                caseimport::openCaseSource(found.cases, staged, caseKey, {});
            if (!source)
                return failed(QStringLiteral("No s'ha pogut llegir %1.")
                                  .arg(QDir::toNativeSeparators(found.cases)));
            const std::unique_ptr<db::Database> target =
                db::Database::open(staged, {.exclusive = true, .key = caseKey});
            upgradeAlumne(*target);
            // No dated copy: the file is new, and the original is kept whole.
            imported = caseimport::importCases(*source, *target, std::nullopt, now);
            // Closed in both outcomes, before the import's result is judged.
            target->close();
            if (!imported.written)
                return failed(QStringLiteral("La importació dels casos s'ha aturat."));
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

    // Reached only after every found file has been written. Failing here is still a fault.
    if (!replacing.putInPlace(now, &why))
        return failed(why);

    // The report is written only when cases came in, after the files are in place. If writing it
    // fails, the conversion still succeeds: the message joins the summary and report stays empty.
    if (!found.cases.isEmpty()) {
        try {
            result.report = caseimport::writeReportFile(imported, paths.exportFolder(), now);
            summary << QStringLiteral("Informe de la importació: %1")
                           .arg(QDir::toNativeSeparators(result.report));
        } catch (const caseimport::ImportError &error) {
            summary << error.message();
        }
    }
    summary << replacing.keptText();
    result.summary = summary.join(QStringLiteral("\n\n"));
    return result;
}

// The case command comes first. The norms command also names the target norms database. With
// exactly one command, the wording switches to the singular.
QString jetCommandsAdvice(const AppPaths &paths, const JetDataFiles &found)
{
    QStringList commands;
    if (!found.cases.isEmpty())
        commands << QStringLiteral("tavex-importa %1").arg(commandLineArgument(found.cases));
    if (!found.norms.isEmpty())
        commands << QStringLiteral("tavex-barems %1 %2")
                        .arg(commandLineArgument(found.norms),
                             commandLineArgument(paths.normsDatabase()));
    return QStringLiteral("Per portar-hi les dades, torneu a obrir el programa i responeu «Sí»; o "
                          "bé, amb el programa tancat, doneu %1 (els originals en format Access "
                          "es conserven a «Còpies de seguretat»):\n%2")
        .arg(commands.size() == 1 ? QStringLiteral("aquesta ordre")
                                  : QStringLiteral("aquestes ordres"),
             commands.join(u'\n'));
}

} // namespace tavex
