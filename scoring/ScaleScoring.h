#pragma once

#include "scoring/ScoreTypes.h"

namespace tavex::db {
class Database;
}

namespace tavex::scoring {

// Direct score of every scale (index 0 unused): the plain sum of the
// answered items each scale counts; an unanswered item adds nothing, and
// neither does an item holding NoAnswer. TOTAL
// is the sum of HM, HS, HVP and HVC; PCF counts the odd problem-behaviour
// answers (frequencies), PCG the even ones (severities).
std::array<double, norms::ScaleCount + 1> directScores(const ItemAnswers &answers);

// What the centile of a direct score of 0 is: 0 without a look-up (the
// results panel), or the one its norm row gives (the printed results).
enum class CentileOfZero { Zero, LookedUp };

// Scores a case aged `edatCas` against the norms in `barems`, at its norm
// age (norms::edatBarem): per scale the direct score, its centile (for a
// direct score of 0 as `zero` says) and its Z score, also for a direct
// score of 0. A direct score above the last norm row of its scale takes the
// centile of that row. A figure whose norm row is missing, or whose
// deviation is not greater than 0, is empty. A scale that counts an item
// holding NoAnswer (TOTAL too, when one of its four scales does) has no
// figure: no centile, no Z score, `senseXifra` set, and `avis` names the
// items.
Puntuacions CalculaPuntuacions(const ItemAnswers &answers, int edatCas, db::Database &barems,
                               CentileOfZero zero = CentileOfZero::Zero);

// The centile of each of the direct scores of TOTAL, HM, HS, HVP and HVC in
// `scores` at every norm age 3..16 and in the population, rounded to a whole
// number (a half to the even neighbour). Looked up also for a direct score
// of 0; the same rules for scores beyond the rows and missing rows.
CentilsPerEdat centilsPerEdat(const Puntuacions &scores, db::Database &barems);

// The figures of a case that cannot be scored at all, with `avis` saying why.
Puntuacions senseXifres(const QString &avis);

} // namespace tavex::scoring
