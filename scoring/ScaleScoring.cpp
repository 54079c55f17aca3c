/*
 * Computes a case's scale scores. directScores sums the answers, CalculaPuntuacions adds the
 * centile and Z score at the case's norm age, and lookUpCentilsPerEdat gives whole-number centiles
 * of the chart scales at every norm age and the population. Both lookups gather all their keys
 * first and ask the NormReader once, so a reader shared across cases serves repeated rows from
 * memory; the Database overloads build a reader for one call.
 */
#include "scoring/ScaleScoring.h"

#include "scoring/NormReader.h"
#include "scoring/WholeNumbers.h"

#include <climits>
#include <cmath>

namespace tavex::scoring {
namespace {

using norms::scale::HM;
using norms::scale::HVC;
using norms::scale::PCG;
using norms::scale::TOTAL;

std::optional<int> wholeCentil(const std::optional<double> &centil)
{
    if (!centil)
        return std::nullopt;
    const double rounded = wholeNumber(*centil);
    // A centile outside the int range gives an empty figure.
    if (rounded < INT_MIN || rounded > INT_MAX)
        return std::nullopt;
    return int(rounded);
}

} // namespace

std::array<std::optional<double>, norms::ScaleCount + 1> directScores(const ItemAnswers &answers)
{
    std::array<std::optional<double>, norms::ScaleCount + 1> directa{};
    for (int scale = HM; scale <= PCG; ++scale) {
        const norms::ScaleCode &s = norms::scaleAt(scale);
        // Whole answers of 0 to 5 cannot overflow; summed in 64 bits all the same.
        qint64 sum = 0;
        bool sound = true;
        for (int item = s.firstItem; item <= s.lastItem; item += s.itemStep)
            if (const auto &answer = answers[std::size_t(item - 1)]) {
                // A NoAnswer marks the scale unusable, but the sum goes on; only sound sums are
                // stored.
                sound = sound && *answer != NoAnswer; // a stored value that is no answer
                sum += *answer;
            }
        if (sound)
            directa[std::size_t(scale)] = double(sum);
    }
    double total = 0;
    // Scales HM through HVC are the four TOTAL adds; if any lacks a score, TOTAL stays empty.
    for (int scale = HM; scale <= HVC; ++scale) {
        if (!directa[std::size_t(scale)])
            return directa; // TOTAL needs all four
        total += *directa[std::size_t(scale)];
    }
    directa[TOTAL] = total;
    return directa;
}

Puntuacions CalculaPuntuacions(const ItemAnswers &answers, int edatCas, NormReader &barems)
{
    Puntuacions scores;
    scores.directa = directScores(answers);
    const int edat = norms::edatBarem(edatCas);

    std::vector<CentilKey> keys;
    for (int scale = TOTAL; scale <= PCG; ++scale)
        if (const auto &d = scores.directa[std::size_t(scale)])
            keys.push_back({edat, scale, int(*d)});
    const auto centils = barems.centils(keys);
    for (std::size_t i = 0; i < keys.size(); ++i)
        scores.centil[std::size_t(keys[i].scale)] = centils[i];

    const auto &gauss = barems.gaussAt(edat);
    for (int scale = TOTAL; scale <= PCG; ++scale) {
        const GaussValues &row = gauss[std::size_t(scale)];
        const auto &d = scores.directa[std::size_t(scale)];
        if (d && row.mitjana && row.desvia)
            scores.z[std::size_t(scale)] = (*d - *row.mitjana) / *row.desvia;
    }
    return scores;
}

CentilsPerEdat lookUpCentilsPerEdat(const Puntuacions &scores, NormReader &barems)
{
    // Column 0 is the population; column a - 2 the norm age a.
    const auto column = [](int edat) { return edat == norms::PopulationAge ? 0 : edat - 2; };
    std::vector<CentilKey> keys;
    for (int edat : norms::NormAges)
        for (int scale = TOTAL; scale <= AgeChartScales; ++scale)
            if (const auto &d = scores.directa[std::size_t(scale)])
                keys.push_back({edat, scale, int(*d)});
    const auto centils = barems.centils(keys);

    // Cells with no key, those of scales without a direct score, stay empty.
    CentilsPerEdat table{};
    for (std::size_t i = 0; i < keys.size(); ++i)
        table[std::size_t(keys[i].scale)][std::size_t(column(keys[i].edat))] =
            wholeCentil(centils[i]);
    return table;
}

Puntuacions CalculaPuntuacions(const ItemAnswers &answers, int edatCas, db::Database &barems)
{
    NormReader reader(barems);
    return CalculaPuntuacions(answers, edatCas, reader);
}

CentilsPerEdat lookUpCentilsPerEdat(const Puntuacions &scores, db::Database &barems)
{
    NormReader reader(barems);
    return lookUpCentilsPerEdat(scores, reader);
}

} // namespace tavex::scoring
