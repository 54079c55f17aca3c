#pragma once

#include "scoring/ScoreTypes.h"

#include <QString>

namespace tavex::scoring {

// What a screen reader says for the results sheet: one line per scale in
// the table's order, "<name>: Punt. directa <d>; Punt. CENTIL <c>; Punt. Z
// <z>" with the texts as drawn, then one line per small chart, "<title>:
// població <c>; 3: <c>; ...; 16: <c>". A missing figure reads "—".
QString descripcioResultats(const Puntuacions &puntuacions, const CentilsPerEdat &centilsPerEdat);

} // namespace tavex::scoring
