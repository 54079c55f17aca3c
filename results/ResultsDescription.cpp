/*
 * Builds the screen-reader text of the results sheet and the heading lines as printed.
 * resultatsLines assembles the heading lines, the notices, one line per table row and one line per
 * small chart. It reuses scoreCellText and the chart titles so the spoken figures match the drawn
 * ones, and descripcioResultats joins the lines with newlines.
 */
#include "results/ResultsDescription.h"

#include "casestore/CaseName.h"
#include "casestore/SaveDate.h"

#include "results/FigureText.h"
#include "results/ResultsSheet.h"

namespace tavex::results {
namespace {

QString centilOrMissing(const std::optional<int> &c)
{
    // An absent centile reads as the missing figure rather than a number.
    return c ? QString::number(*c) : missingFigure();
}

// The scale's line, and the small chart's (scales 1..5).
QString scaleLine(const Puntuacions &puntuacions, int escala)
{
    // Columns 0, 1 and 2 of scoreCellText are the direct score, the centile and Z, in the table's
    // order.
    return nameInTable(escala) + QStringLiteral(": Punt. directa ")
           + spokenFigure(scoreCellText(puntuacions, 0, escala)) + QStringLiteral("; Punt. CENTIL ")
           + spokenFigure(scoreCellText(puntuacions, 1, escala)) + QStringLiteral("; Punt. Z ")
           + spokenFigure(scoreCellText(puntuacions, 2, escala));
}

QString ageChartLine(const CentilsPerEdat &centilsPerEdat, int escala)
{
    const auto &centils = centilsPerEdat[std::size_t(escala)];
    QString line =
        ageChartTitle(escala) + QStringLiteral(": població ") + centilOrMissing(centils[0]);
    for (int age = norms::FirstNormAge; age <= norms::LastNormAge; ++age)
        line += QStringLiteral("; %1: ").arg(age) + centilOrMissing(centils[std::size_t(age - 2)]);
    return line;
}

} // namespace

QString headingNameLine(const CaseHeading &heading)
{
    // An empty label leaves only the name.
    QString line = QStringLiteral("Nom: ") + storedName(heading.name);
    // Two assessments of one pupil are told apart by their number and date.
    if (!heading.label.isEmpty())
        line += QStringLiteral("   (cas %1, desat el %2)")
                    .arg(heading.label, savedDateText(heading.savedAt));
    return line;
}

QString headingAgeLine(const CaseHeading &heading)
{
    const QString age = heading.edatCas
                            ? QString::number(*heading.edatCas) + QStringLiteral(" anys")
                            : missingFigure();
    // A missing birth year leaves the parentheses empty: "(any de naixement: )".
    return QStringLiteral("Edat d'avaluació: ") + age + QStringLiteral(" (any de naixement: ")
           + (heading.birthYear ? QString::number(*heading.birthYear) : QString())
           + QStringLiteral(")");
}

QStringList resultatsLines(const CaseHeading &heading, const std::vector<Notice> &notices,
                           const Puntuacions &puntuacions, const CentilsPerEdat &centilsPerEdat)
{
    QStringList lines{headingNameLine(heading), headingAgeLine(heading)};
    for (const Notice &notice : notices)
        lines << notice.text;
    // Scale lines follow the order of ResultsRows.
    for (const ResultsRow &row : ResultsRows)
        lines << scaleLine(puntuacions, row.escala);
    lines << ageChartsHeading();
    // Small charts go by scale index 1..AgeChartScales.
    for (int k = 1; k <= AgeChartScales; ++k)
        lines << ageChartLine(centilsPerEdat, k);
    return lines;
}

QString descripcioResultats(const CaseHeading &heading, const std::vector<Notice> &notices,
                            const Puntuacions &puntuacions, const CentilsPerEdat &centilsPerEdat)
{
    return resultatsLines(heading, notices, puntuacions, centilsPerEdat).join(u'\n');
}

} // namespace tavex::results
