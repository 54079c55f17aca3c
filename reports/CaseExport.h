#pragma once

#include "reports/ExportError.h"
#include "scoring/CaseResult.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tavex::db {
class Database;
}

// The case export: every case of the case database (or those of a list),
// one row each, with its identity, its descriptive codes as their list
// texts, its 93 answers and every figure the results panels show for it, as
// a spreadsheet for a team's yearly figures and for research. Named, or
// pseudonymised: no name, and the reference replaced by a keyed hash.

namespace tavex::reports {

// Csv is for statistics programs and scripts; SpreadsheetCsv for a
// spreadsheet that writes numbers with a decimal comma (see CsvDialect).
enum class ExportFormat { Xlsx, Csv, SpreadsheetCsv };

struct CaseExportOptions {
    ExportFormat format = ExportFormat::Xlsx;
    bool pseudonyms = false;
    // The cases to export, by reference, in this order (a reference no longer
    // stored is skipped); empty: every case, by reference.
    std::optional<std::vector<qint64>> references;
    // Shown in the legend as the norms used (the norms database's file).
    QString normsSource;
};

// Told after every few cases and at the end; returning false cancels.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

enum class ExportResult { Written, Cancelled };

// The header row for the options: "EAP", "Referència", "Nom" (not when
// pseudonymised), "AnyNaix", "Edat", the descriptive codes under their
// column names in table Alumne, the answers "HM 1" … "PC 16", per scale
// "s PD", "s Centil", "s Z", the centiles by age "s centil 3" …
// "s centil 16" and "s centil població" (TOTAL to HVC), the blank counts
// "HM sense resposta" … "PC sense resposta", and per type "t Índex" and
// "t Pronòstic".
QStringList exportColumnNames(bool pseudonyms);

// Writes the export of `casos` scored against `barems` to `target`: into a
// temporary file in the same folder first (owner only, 0600), renamed over
// `target` only once complete. A cancel or an error leaves `target` as it
// was and no temporary file behind. A pseudonymised export makes the
// database's pseudonym secret when it has none (the one write it does).
// Throws ExportError (the file) or db::DbError (the databases).
ExportResult exportCases(db::Database &casos, db::Database &barems, const QString &target,
                         const CaseExportOptions &options, const ExportProgress &progress = {});

// The figures of one case as the export writes them; every one may be
// missing (an empty cell).
struct ExportFigures {
    std::array<std::optional<double>, norms::ScaleCount + 1> directa{};
    std::array<std::optional<double>, norms::ScaleCount + 1> centil{};
    std::array<std::optional<double>, norms::ScaleCount + 1> z{};
    // [scale index 1..5][0 population, a - 2 for norm age a]
    std::array<std::array<std::optional<double>, scoring::AgeChartColumns>,
               scoring::AgeChartScales + 1>
        centilsPerEdat{};
    // HM, HS, HVP, HVC, PC.
    std::array<int, scoring::AnswerBlocks> blanks{};
    std::array<std::optional<float>, norms::TypeCount + 1> index{};
    std::array<std::optional<bool>, norms::TypeCount + 1> positiu{};
};

// The one place the export asks the program's scoring for the figures of a
// case: the scoring the results panels and the printed results read.
// Throws db::DbError when the norms cannot be read.
ExportFigures scoreForExport(const scoring::ItemAnswers &answers, std::optional<int> edatCas,
                             scoring::NormReader &barems);

// Whether `barems` holds illustrative norms (marked by their generator), as
// the results panels tell it.
bool illustrativeNorms(db::Database &barems);

} // namespace tavex::reports
