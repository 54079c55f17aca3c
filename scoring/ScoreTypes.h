#pragma once

#include "scoring/norms/ScaleCodes.h"

#include <array>
#include <optional>
#include <vector>

// The figures of one scored case, as the scoring code computes them and the
// drawing procedures show them. A figure that could not be read from the
// norms (a damaged norms file) is empty: it is shown as "—" and draws nothing.

namespace tavex::scoring {

// The 93 item answers of a case in item order (item k at [k - 1]); an
// unanswered item is empty.
using ItemAnswers = std::array<std::optional<int>, norms::ItemCount>;

// The score table: per scale index 1..7 (index 0 unused) the direct score,
// the centile at the case's norm age and the Z score at that age. A scale
// whose answers cannot be summed has no direct score, and then no figure
// at all.
struct Puntuacions {
    std::array<std::optional<double>, norms::ScaleCount + 1> directa{};
    std::array<std::optional<double>, norms::ScaleCount + 1> centil{};
    std::array<std::optional<double>, norms::ScaleCount + 1> z{};
};

// The centile of the case's direct score at every norm age, for scale
// indexes 1..5 (TOTAL to HVC; row 0 unused): column 0 is the population,
// column a - 2 the norm age a (3..16).
inline constexpr int AgeChartScales = 5;
inline constexpr int AgeChartColumns = norms::AgeCount + 1; // 15
using CentilsPerEdat =
    std::array<std::array<std::optional<int>, AgeChartColumns>, AgeChartScales + 1>;

// One distribution graph: the rise of the centile from each norm row of a
// scale to the next (IncrementsCentil, row n at direct score n), and the
// scale's mean and deviation at the same age.
struct Distribucio {
    std::vector<int> increments;
    std::optional<double> mitjana;
    std::optional<double> desvia;
};

// Why a prediction has no index.
enum class SensePrediccio {
    Cap,       // it has one
    Respostes, // an item it needs is unanswered (or not usable)
    Barems,    // its Predictors row is missing
};

// The prediction for one exceptionality type. Without its Predictors row
// every value is empty; without the answers it needs the index is empty,
// the row's reference values and error are kept.
struct Prediccio {
    std::optional<float> index;
    SensePrediccio sense = SensePrediccio::Barems;
    std::optional<float> refPositiva;
    std::optional<float> refNegativa;
    std::optional<float> errorPrediccio;
    bool positiu = false;
};

// Per type index 1..5 (index 0 unused).
using Prediccions = std::array<Prediccio, norms::TypeCount + 1>;

} // namespace tavex::scoring
