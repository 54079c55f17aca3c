#include "scoring/ScaleScoring.h"

#include "scoring/CaseAnswers.h"
#include "scoring/NormLookups.h"
#include "scoring/WholeNumbers.h"

#include <climits>
#include <cmath>

namespace tavex::scoring {
namespace {

using norms::scale::HM;
using norms::scale::HVC;
using norms::scale::PCG;
using norms::scale::TOTAL;

std::optional<int> wholeCentile(const std::optional<double> &centile)
{
    if (!centile)
        return std::nullopt;
    const double rounded = wholeNumber(*centile);
    if (rounded < INT_MIN || rounded > INT_MAX)
        return std::nullopt;
    return int(rounded);
}

bool counts(const norms::ScaleCode &s, int item)
{
    return item >= s.firstItem && item <= s.lastItem && (item - s.firstItem) % s.itemStep == 0;
}

} // namespace

std::array<double, norms::ScaleCount + 1> directScores(const ItemAnswers &answers)
{
    std::array<qint64, norms::ScaleCount + 1> sums{};
    for (int scale = HM; scale <= PCG; ++scale) {
        const norms::ScaleCode &s = norms::scaleAt(scale);
        for (int item = s.firstItem; item <= s.lastItem; item += s.itemStep)
            if (const auto &answer = answers[std::size_t(item - 1)]; answer && *answer != NoAnswer)
                sums[std::size_t(scale)] += *answer;
    }
    for (int scale = HM; scale <= HVC; ++scale)
        sums[TOTAL] += sums[std::size_t(scale)];
    std::array<double, norms::ScaleCount + 1> directa{};
    for (std::size_t i = 0; i < sums.size(); ++i)
        directa[i] = double(sums[i]);
    return directa;
}

Puntuacions CalculaPuntuacions(const ItemAnswers &answers, int edatCas, db::Database &barems,
                               CentileOfZero zero)
{
    Puntuacions scores;
    scores.directa = directScores(answers);
    const int edat = norms::edatBarem(edatCas);

    // A scale that counts a stored value that is no answer has no figure.
    if (const std::vector<int> bad = itemsForaDeRang(answers); !bad.empty()) {
        scores.avis = avisForaDeRang(bad);
        for (int item : bad)
            for (int scale = HM; scale <= PCG; ++scale)
                if (counts(norms::scaleAt(scale), item))
                    scores.senseXifra[std::size_t(scale)] = true;
        for (int scale = HM; scale <= HVC; ++scale)
            scores.senseXifra[TOTAL] =
                scores.senseXifra[TOTAL] || scores.senseXifra[std::size_t(scale)];
    }

    // On screen a direct score of 0 has centile 0 whatever its norm row holds.
    std::vector<CentileKey> keys;
    for (int scale = TOTAL; scale <= PCG; ++scale) {
        if (scores.senseXifra[std::size_t(scale)])
            continue;
        if (scores.directa[std::size_t(scale)] > 0 || zero == CentileOfZero::LookedUp)
            keys.push_back({edat, scale, int(scores.directa[std::size_t(scale)])});
        else
            scores.centil[std::size_t(scale)] = 0.0;
    }
    const auto centiles = lookUpCentiles(barems, keys);
    for (std::size_t i = 0; i < keys.size(); ++i)
        scores.centil[std::size_t(keys[i].scale)] = centiles[i];

    const auto gauss = gaussAt(barems, edat);
    for (int scale = TOTAL; scale <= PCG; ++scale) {
        const GaussValues &row = gauss[std::size_t(scale)];
        if (row.mitjana && row.desvia && !scores.senseXifra[std::size_t(scale)])
            scores.z[std::size_t(scale)] =
                (scores.directa[std::size_t(scale)] - *row.mitjana) / *row.desvia;
    }
    return scores;
}

CentilsPerEdat centilsPerEdat(const Puntuacions &scores, db::Database &barems)
{
    // Column 0 is the population; column a - 2 the norm age a.
    const auto column = [](int edat) { return edat == norms::PopulationAge ? 0 : edat - 2; };
    std::vector<CentileKey> keys;
    for (int edat : norms::NormAges)
        for (int scale = TOTAL; scale <= AgeChartScales; ++scale)
            if (!scores.senseXifra[std::size_t(scale)])
                keys.push_back({edat, scale, int(scores.directa[std::size_t(scale)])});
    const auto centiles = lookUpCentiles(barems, keys);

    CentilsPerEdat table{};
    for (std::size_t i = 0; i < keys.size(); ++i)
        table[std::size_t(keys[i].scale)][std::size_t(column(keys[i].edat))] =
            wholeCentile(centiles[i]);
    return table;
}

Puntuacions senseXifres(const QString &avis)
{
    Puntuacions scores;
    scores.senseXifra.fill(true);
    scores.avis = avis;
    return scores;
}

} // namespace tavex::scoring
