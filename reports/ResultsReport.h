#pragma once

#include "scoring/CaseHeading.h"
#include "scoring/ScoreTypes.h"

#include <array>

namespace tavex::db {
class Database;
}

namespace tavex::reports {

// Everything the printed results show, worked out from the stored answers
// and the norms alone: nothing is taken from the screens.
struct ResultsReport {
    scoring::CaseHeading heading;
    // With the centile of a direct score of 0 looked up, as paper shows it.
    scoring::Puntuacions puntuacions;
    scoring::CentilsPerEdat centilsPerEdat;
    scoring::Prediccions prediccions;
    // Per scale index 1..7 (0 unused): the distribution at the case's norm
    // age and in the whole population.
    std::array<scoring::Distribucio, norms::ScaleCount + 1> edat;
    std::array<scoring::Distribucio, norms::ScaleCount + 1> poblacio;
};

// Scores the case of `heading` (its stored age) with `answers` against
// `barems`; a case without a valid age gets no figure at all. Throws db::DbError when the norms cannot be read.
ResultsReport computeResultsReport(const scoring::ItemAnswers &answers,
                                   const scoring::CaseHeading &heading, db::Database &barems);

} // namespace tavex::reports
