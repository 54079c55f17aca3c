#include "results/ResultsDescription.h"

#include "casestore/CaseName.h"
#include "casestore/SaveDate.h"

#include "results/FigureText.h"
#include "results/ResultsSheet.h"

#include <QStringList>

namespace tavex::results {
namespace {

QString centilOrMissing(const std::optional<int> &c)
{
    return c ? QString::number(*c) : missingFigure();
}

} // namespace

QString headingNameLine(const CaseHeading &heading)
{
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
    return QStringLiteral("Edat d'avaluació: ") + age + QStringLiteral(" (any de naixement: ")
           + (heading.birthYear ? QString::number(*heading.birthYear) : QString())
           + QStringLiteral(")");
}

QString descripcioResultats(const CaseHeading &heading, const std::vector<Notice> &notices,
                            const Puntuacions &puntuacions, const CentilsPerEdat &centilsPerEdat)
{
    QStringList lines{headingNameLine(heading), headingAgeLine(heading)};
    for (const Notice &notice : notices)
        lines << notice.text;
    for (const ResultsRow &row : ResultsRows)
        lines << nameInTable(row.escala) + QStringLiteral(": Punt. directa ")
                     + spokenFigure(scoreCellText(puntuacions, 0, row.escala))
                     + QStringLiteral("; Punt. CENTIL ")
                     + spokenFigure(scoreCellText(puntuacions, 1, row.escala))
                     + QStringLiteral("; Punt. Z ")
                     + spokenFigure(scoreCellText(puntuacions, 2, row.escala));
    for (int k = 1; k <= AgeChartScales; ++k) {
        const auto &centils = centilsPerEdat[std::size_t(k)];
        QString line =
            ageChartTitle(k) + QStringLiteral(": població ") + centilOrMissing(centils[0]);
        for (int age = norms::FirstNormAge; age <= norms::LastNormAge; ++age)
            line +=
                QStringLiteral("; %1: ").arg(age) + centilOrMissing(centils[std::size_t(age - 2)]);
        lines << line;
    }
    return lines.join(u'\n');
}

} // namespace tavex::results
