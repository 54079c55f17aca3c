#pragma once

#include "scoring/norms/NormTables.h"

#include <cstdint>

namespace tavex::norms {

// Made-up norm tables for trying the program out. They have the shape of real
// norms (every key, every direct score, sensible signs) but come from a simple
// model, not from any population: they must not be used to assess a pupil.
//
// Model: an adaptive scale with largest score M has mean M·(0.25 + 0.6·(a−3)/13)
// at age a and deviation 0.15·M; TOTAL sums the four means, with 0.85 times
// the sum of their deviations; PCF has mean 6 − 0.2·(a−3) and deviation 5, PCG
// 4 − 0.15·(a−3) and 4. The centile of direct score d is 100·Φ((d + 0.5 −
// mean) / deviation). The population rows (999) take the average centile of
// the fourteen ages, and the mean and deviation of their equal mixture.
// Predictors draws, per age and type, 10 to 20 items from the scales that type
// is about, with a constant that puts an answer sheet at the age's means on 0.
//
// The same seed gives the same tables on every machine.
inline constexpr std::uint64_t DefaultNormsSeed = 20240917;

NormTables generateIllustrativeNorms(std::uint64_t seed = DefaultNormsSeed);

// Mean and deviation of a scale's direct score at a year age (3..16) under the model.
struct ScaleModel {
    double mean;
    double deviation;
};
ScaleModel illustrativeScaleModel(int scaleIndex, int age);

} // namespace tavex::norms
