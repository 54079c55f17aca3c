#pragma once

#include "scoring/norms/ScaleCodes.h"

#include <array>
#include <optional>
#include <vector>

namespace tavex::db {
class Database;
}

// Reads of the norm tables Centils and Gauss shared by the scoring, the
// centiles by age and the distribution graph. Every lookup is a query with
// bound values that reads only the columns it needs, so that scoring a case
// costs a handful of index look-ups. A row the file lacks gives an empty
// figure, never a figure of another row.
namespace tavex::scoring {

// The centile of direct score `directa` on scale index `scale` at norm age `edat`.
struct CentilKey {
    int edat = 0;
    int scale = 0;
    int directa = 0;
};

// The centiles of `keys`, in the same order, read in one query (two when a
// key has no row; a long list is split into several). A direct score above
// the last norm row of its scale at that age takes the centile of that last
// row; a key with no row otherwise, or whose Centil is Null, is empty.
std::vector<std::optional<double>> lookUpCentils(db::Database &barems,
                                                 const std::vector<CentilKey> &keys);

struct GaussValues {
    std::optional<double> mitjana;
    std::optional<double> desvia;
};

// Mean and deviation of every scale at norm age `edat`, by scale index
// (index 0 unused); a scale without its row is empty. A deviation that is
// not greater than 0 cannot be divided by and is left empty too.
std::array<GaussValues, norms::ScaleCount + 1> gaussAt(db::Database &barems, int edat);

// Mean and deviation of one scale at one norm age.
GaussValues gaussOf(db::Database &barems, int edat, int scale);

// The values of one Predictors row, in the precision the prediction uses.
struct PredictorValues {
    float constant = 0;
    std::array<float, norms::ItemCount> coefficients{}; // item k at k - 1
    std::optional<float> refPositiva;
    std::optional<float> refNegativa;
    std::optional<float> errorPrediccio;
};

// The Predictors rows of one norm age by type index (0 unused); a type
// without its row is empty, and so is every type of a table this program
// cannot read.
using PredictorsAtAge = std::array<std::optional<PredictorValues>, norms::TypeCount + 1>;

// The Predictors rows of norm age `edat`, as the prediction reads them:
// Null or text coefficients read as 0, references that are no number as
// empty.
PredictorsAtAge readPredictors(db::Database &barems, int edat);

} // namespace tavex::scoring
