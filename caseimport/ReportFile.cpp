/*
 * Writes an import's report as CSV. The file is created, unnamed where the platform allows, in a
 * user-only folder, filled row by row through the sheet writer and finished, and only then given
 * its name. The name carries the import moment; when that name is taken, a numbered suffix is
 * tried instead. Every failure checked here throws ImportError naming the folder.
 */
#include "caseimport/ReportFile.h"

#include "base/files/DurableFile.h"
#include "base/files/PrivateFiles.h"
#include "base/text/ConsoleText.h"
#include "caseimport/RowChecks.h"
#include "reports/CaseExport.h"
#include "reports/SheetWriter.h"

#include <QDir>

namespace tavex::caseimport {

QStringList reportColumnNames()
{
    return {QStringLiteral("Fila"),
            QStringLiteral("Referència"),
            QStringLiteral("Inicials"),
            QStringLiteral("Resultat"),
            QStringLiteral("Referència a la base de dades"),
            QStringLiteral("Valors dubtosos"),
            QStringLiteral("Valors canviats")};
}

QString writeReportFile(const ImportReport &report, const QString &folder, const QDateTime &when)
{
    // The lambda is declared to return QString only so that `return fail(why)` fits each exit; it
    // always throws.
    const auto fail = [&](const QString &why) -> QString {
        throw ImportError(QStringLiteral("No s'ha pogut escriure l'informe de la importació a "
                                         "%1: %2")
                              .arg(QDir::toNativeSeparators(folder), why));
    };
    QString why;
    if (!makePrivateFolder(folder, &why))
        return fail(why);
    const QString stem =
        QStringLiteral("Importació-%1").arg(when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    DurableFile output(QDir(folder).filePath(stem + QStringLiteral(".csv")),
                       DurableFile::Naming::UnnamedWherePossible);
    if (!output.create(&why))
        return fail(why);
    try {
        std::vector<reports::SheetColumn> columns;
        for (const QString &name : reportColumnNames())
            columns.push_back({name, {}});
        auto writer = reports::csvWriter(output.path(), folder, columns);
        for (const ReportLine &line : report.lines) {
            // The reference-in-database cell is filled only for rows that end up in the target
            // (imported, renumbered or already present); for every other outcome it stays empty.
            const bool added =
                line.outcome == RowOutcome::Imported || line.outcome == RowOutcome::Renumbered;
            const bool inTarget = added || line.outcome == RowOutcome::AlreadyPresent;
            writer->writeRow(
                {reports::Cell::of(double(line.row)),
                 reports::Cell::of(storedValueText(line.reference)),
                 reports::Cell::of(withControlsEscaped(line.name)),
                 reports::Cell::of(outcomeText(line)),
                 inTarget ? reports::Cell::of(double(line.other)) : reports::Cell::empty(),
                 reports::Cell::of(line.doubts.join(QStringLiteral("; "))),
                 reports::Cell::of(line.changes.join(QStringLiteral("; ")))});
        }
        writer->finish();
    } catch (const reports::ExportError &error) {
        return fail(error.message());
    }
    // When putInPlaceAsNew reports the name as taken, the next suffix is tried: stem.csv, then
    // stem-2.csv, then stem-3.csv. Any other failure throws, so the loop ends only by returning a
    // name or throwing.
    for (int attempt = 1;; ++attempt) {
        const QString name = QDir(folder).filePath(
            attempt == 1 ? stem + QStringLiteral(".csv")
                         : QStringLiteral("%1-%2.csv").arg(stem).arg(attempt));
        bool taken = false;
        if (output.putInPlaceAsNew(name, PrivateFileMode, &taken, &why))
            return name;
        if (!taken)
            return fail(why);
    }
}

} // namespace tavex::caseimport
