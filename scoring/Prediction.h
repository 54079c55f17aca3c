#pragma once

#include "scoring/NormReader.h"
#include "scoring/ScoreTypes.h"

#include <QString>

namespace tavex::db {
class Database;
}

namespace tavex::scoring {

// The prediction of each exceptionality type for a case aged `edatCas`, from
// the Predictors rows of its norm age (16 for any age above 16), computed in
// single precision: index = constant + sum of item x coefficient. An
// unanswered item whose coefficient is not 0 leaves the index empty (the
// case cannot be predicted for that type: no index, no prognosis, no bar);
// with coefficient 0 it is skipped.
// Prognosis, with threshold RefPositiva x ErrorPrediccio / 100: positive when
// index and RefPositiva are both negative and the index is below the
// threshold, or both positive and the index is above it; otherwise negative.
// A type without its Predictors row has every value empty. `positiu` is
// only meaningful with an index.
Prediccions predict(const ItemAnswers &answers, int edatCas, NormReader &barems);
Prediccions predict(const ItemAnswers &answers, int edatCas, db::Database &barems);

// Whether the prediction is positive, by the rule above.
bool isPositive(float index, float refPositiva, float errorPrediccio);

// Length of the profile bar in quarters of the band, from -2 to 2: when the
// index and RefPositiva share a sign, -index / RefPositiva (pointing to the
// positive side on the left); otherwise index / RefNegativa. Empty, and no
// bar, when the row is missing or either reference is 0.
std::optional<float> barFactor(const Prediccio &prediction);

} // namespace tavex::scoring
