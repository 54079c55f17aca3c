/*
 * Builds the spoken text of the results sheet line by line. It writes one line per row of
 * ResultsRows, then one per age chart scale, then the warning when there is one, and joins them
 * with newlines.
 */
#include "scoring/ResultsDescription.h"

#include "scoring/FigureText.h"
#include "scoring/ResultsSheet.h"

#include <QStringList>

namespace tavex::scoring {
namespace {

const QString Missing = QStringLiteral("—");

QString figureOrMissing(const std::optional<double> &v, bool zeroFill)
{
    // Called with zeroFill true for Z scores and false for centiles.
    return v ? figureText(*v, zeroFill) : Missing;
}

QString centileOrMissing(const std::optional<int> &c)
{
    return c ? QString::number(*c) : Missing;
}

} // namespace

QString descripcioResultats(const Puntuacions &puntuacions, const CentilsPerEdat &centilsPerEdat)
{
    QStringList lines;
    for (const ResultsRow &row : ResultsRows) {
        const auto s = std::size_t(row.escala);
        lines << nameInTable(row.escala) + QStringLiteral(": Punt. directa ")
                     + (puntuacions.senseXifra[s] ? Missing : figureText(puntuacions.directa[s]))
                     + QStringLiteral("; Punt. CENTIL ")
                     + figureOrMissing(puntuacions.centil[s], false) + QStringLiteral("; Punt. Z ")
                     + figureOrMissing(puntuacions.z[s], true);
    }
    for (int k = 1; k <= AgeChartScales; ++k) {
        const auto &centils = centilsPerEdat[std::size_t(k)];
        QString line =
            ageChartTitle(k) + QStringLiteral(": població ") + centileOrMissing(centils[0]);
        // Ages run from FirstNormAge to LastNormAge and read column age - 2, so age 3 reads column
        // 1 and 16 column 14; column 0, the population, is said first.
        for (int age = norms::FirstNormAge; age <= norms::LastNormAge; ++age)
            line +=
                QStringLiteral("; %1: ").arg(age) + centileOrMissing(centils[std::size_t(age - 2)]);
        lines << line;
    }
    if (!puntuacions.avis.isEmpty())
        lines << puntuacions.avis;
    return lines.join(u'\n');
}

} // namespace tavex::scoring
