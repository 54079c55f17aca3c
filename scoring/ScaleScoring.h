#pragma once

#include "scoring/NormReader.h"
#include "scoring/ScoreTypes.h"

namespace tavex::db {
class Database;
}

namespace tavex::scoring {

// Direct score of every scale (index 0 unused): the plain sum of the
// answered items each scale counts; an unanswered item adds nothing. A scale
// that counts an item holding NoAnswer has no direct score. TOTAL
// is the sum of HM, HS, HVP and HVC; PCF counts the odd problem-behaviour
// answers (frequencies), PCG the even ones (severities).
std::array<std::optional<double>, norms::ScaleCount + 1> directScores(const ItemAnswers &answers);

// Scores a case aged `edatCas` against the norms in `barems`, at its norm
// age (norms::edatBarem): per scale the direct score, its centile and its Z
// score. Every centile is looked up in the norms, that of a direct score of
// 0 included. A direct score above the last norm row of its scale takes the
// centile of that row. A figure whose norm row is missing, or whose
// deviation is not greater than 0, is empty; a scale without a direct score
// has no figure.
Puntuacions CalculaPuntuacions(const ItemAnswers &answers, int edatCas, NormReader &barems);
Puntuacions CalculaPuntuacions(const ItemAnswers &answers, int edatCas, db::Database &barems);

// The centile of each of the direct scores of TOTAL, HM, HS, HVP and HVC in
// `scores` at every norm age 3..16 and in the population, rounded to a whole
// number (a half to the even neighbour); the same rules for scores beyond
// the rows and missing rows. A scale without a direct score has none.
CentilsPerEdat lookUpCentilsPerEdat(const Puntuacions &scores, NormReader &barems);
CentilsPerEdat lookUpCentilsPerEdat(const Puntuacions &scores, db::Database &barems);

} // namespace tavex::scoring
