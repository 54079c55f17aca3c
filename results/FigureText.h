#pragma once

#include "base/text/NumberText.h"

#include "scoring/ScoreTypes.h"

#include <QString>

namespace tavex::results {
using namespace scoring; // the figures it shows

// How a figure that cannot be given is written (base/NumberText.h).
using tavex::missingFigure;
// How a screen reader is given a figure shown (base/NumberText.h).
using tavex::spokenFigure;

// How a figure is written in the results tables, the profile and the
// printouts: rounded to three decimals (ties to the even digit), "." as the
// separator whatever the locale, no trailing zeros, no "0" before the point
// (12, 35.5, .5, -.25, 1.234). A value that rounds to zero is "0".
// With `zeroFill` a text with a fraction gets three decimals (1.500, -.250);
// a whole number stays as it is. The tie is decided on the shortest decimal
// text that reads back as `v`, as a person reading the figure would:
// 0.0625 gives .062 and 2.0005 gives 2. Not-a-number and infinity give "".
QString figureText(double v, bool zeroFill = false);

// The same notation rounded to `decimals` places (ties to the even digit)
// instead of three, without zero fill: 12.3456 to two places is 12.35.
QString roundedFigureText(float v, int decimals);

// The same notation without the three-decimal rounding: `v` at up to seven
// significant digits (the reference values of the profile: -1.49, .7).
QString plainNumberText(float v);

// The text of one cell of the score table, the same on screen and on
// paper: column 0 the direct score, 1 the centile, 2 the Z score (zero
// filled), of scale index `escala`; missingFigure() when there is none.
QString scoreCellText(const Puntuacions &puntuacions, int column, int escala);

// The prediction index as the profile and the printout show it (zero
// filled), or missingFigure().
QString indexText(const Prediccio &prediccio);

} // namespace tavex::results
