/*
 * Builds one scale's distribution graph at one norm age: the centiles of its norm rows, read in
 * direct-score order, become capped whole increments, and the mean and deviation come from the
 * Gauss table through gaussOf.
 */
#include "scoring/Distribucio.h"

#include "scoring/NormLookups.h"
#include "scoring/WholeNumbers.h"

#include "base/database/Database.h"
#include "base/database/Recordset.h"

#include <algorithm>

namespace tavex::scoring {
namespace {

constexpr double IncrementCap = 20.0;

int capped(double rise)
{
    return int(wholeNumber(std::clamp(rise, 0.0, IncrementCap)));
}

} // namespace

std::vector<int> centilIncrements(const std::vector<double> &centils)
{
    std::vector<int> increments;
    if (centils.empty())
        return increments;
    increments.reserve(centils.size());
    increments.push_back(capped(centils.front()));
    // lastRise holds the rounded centile of the last row that rose, and later rises are measured
    // from it; centiles 12.4, 12.0, 30.6 give 12, then 0, then 19 (30.6 − 12 = 18.6, rounded).
    double lastRise = wholeNumber(centils.front());
    for (std::size_t i = 1; i < centils.size(); ++i) {
        if (centils[i] > lastRise) {
            increments.push_back(capped(centils[i] - lastRise));
            lastRise = wholeNumber(centils[i]);
        } else {
            increments.push_back(0);
        }
    }
    return increments;
}

Distribucio distribucioAt(db::Database &barems, int scaleIndex, int age)
{
    Distribucio distribution;
    // Outside 1..ScaleCount nothing is queried and the distribution is returned empty.
    if (scaleIndex < 1 || scaleIndex > norms::ScaleCount)
        return distribution;
    const auto rows = barems.openQuery(
        QStringLiteral(
            R"(SELECT "Centil" FROM "Centils" WHERE "Edat" = ? AND "Escala" = ? ORDER BY "Directa")"),
        {age, norms::scaleCodeText(scaleIndex)});
    std::vector<double> centils;
    for (const auto &row : rows->readColumns({"Centil"}))
        centils.push_back(row[0].toDouble()); // a Null centile reads as 0: no rise
    distribution.increments = centilIncrements(centils);

    const GaussValues gauss = gaussOf(barems, age, scaleIndex);
    distribution.mitjana = gauss.mitjana;
    distribution.desvia = gauss.desvia;
    return distribution;
}

} // namespace tavex::scoring
