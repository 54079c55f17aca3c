#include "scoring/Distribucio.h"

#include "scoring/NormLookups.h"
#include "scoring/WholeNumbers.h"

#include "shell/database/Database.h"
#include "shell/database/Recordset.h"

#include <algorithm>

namespace tavex::scoring {
namespace {

constexpr double IncrementCap = 20.0;

int capped(double rise)
{
    return int(wholeNumber(std::clamp(rise, 0.0, IncrementCap)));
}

} // namespace

std::vector<int> centileIncrements(const std::vector<double> &centiles)
{
    std::vector<int> increments;
    if (centiles.empty())
        return increments;
    increments.reserve(centiles.size());
    increments.push_back(capped(centiles.front()));
    double lastRise = wholeNumber(centiles.front());
    for (std::size_t i = 1; i < centiles.size(); ++i) {
        if (centiles[i] > lastRise) {
            increments.push_back(capped(centiles[i] - lastRise));
            lastRise = wholeNumber(centiles[i]);
        } else {
            increments.push_back(0);
        }
    }
    return increments;
}

Distribucio distribucio(db::Database &barems, int scaleIndex, int age)
{
    Distribucio distribution;
    if (scaleIndex < 1 || scaleIndex > norms::ScaleCount)
        return distribution;
    const auto rows = barems.openQuery(
        QStringLiteral("SELECT Centil FROM Centils WHERE Edat = ? AND Escala = ? ORDER BY Directa"),
        {age, norms::scaleCodeText(scaleIndex)});
    std::vector<double> centiles;
    for (const auto &row : rows->readColumns({"Centil"}))
        centiles.push_back(row[0].toDouble()); // a Null centile reads as 0: no rise
    distribution.increments = centileIncrements(centiles);

    const GaussValues gauss = gaussOf(barems, age, scaleIndex);
    distribution.mitjana = gauss.mitjana;
    distribution.desvia = gauss.desvia;
    return distribution;
}

} // namespace tavex::scoring
