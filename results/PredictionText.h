#pragma once

#include "scoring/ScoreTypes.h"

#include <QLocale>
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

// The prediction error as the profile shows it: in the number format of
// `locale`, at most seven significant digits, followed by " %" ("12,5 %").
QString errorText(float error, const QLocale &locale = QLocale());

} // namespace tavex::results
