#pragma once

#include "scoring/ScoreTypes.h"

#include <QString>

// The prediction of a type as the profile, its printout and a screen reader
// say it.

namespace tavex::results {
using namespace scoring; // the figures it shows

// The prognosis as written on screen and paper: "POSITIU", "negatiu", or
// the missing figure when there is no index or no reference to judge it by.
QString pronosticText(const Prediccio &prediccio);

// What a screen reader says for a type without an index: "no calculable:
// falten respostes" or "no calculable: falten barems"; empty with one.
QString noCalculableText(SensePrediccio sense);

// The prediction error as the profile and its printout write it, the same
// under any locale: rounded to two decimals in the figure notation, then
// " %" ("12.35 %", "8 %", ".5 %"); the missing figure without one.
QString errorText(const Prediccio &prediccio);

// One row of the profile's table as a screen reader says it, from the texts
// the panel shows with their figures spoken: "Dèficit VISUAL: índex 0,564,
// pronòstic negatiu, error 28,7 %"; a type without an index adds why ("...,
// error — (no calculable: falten respostes)"). `type` is the type index 1..5.
QString prediccioRowText(int type, const Prediccio &prediccio);

} // namespace tavex::results
