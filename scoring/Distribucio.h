#pragma once

#include "scoring/ScoreTypes.h"

namespace tavex::db {
class Database;
}

namespace tavex::scoring {

// The distribution graph of scale index `scaleIndex` (1..7) at norm age
// `age` (3..16, or 999 for the population): one increment per norm row in
// direct-score order, the share of the norm group that obtains that score,
// read as the rise of the centile over the last centile that rose, capped at
// 20 and rounded (a half to the even neighbour). A row whose centile does
// not rise above the last one gives 0. The first increment is the centile of
// the first row itself, capped. Mean and deviation are those of the scale at
// that age. Without norm rows the increments are empty; without a Gauss row
// the mean and deviation are, and a deviation not greater than 0 is empty.
Distribucio distribucioAt(db::Database &barems, int scaleIndex, int age);

// The increments of a series of centiles in direct-score order, as above.
std::vector<int> centilIncrements(const std::vector<double> &centils);

} // namespace tavex::scoring
