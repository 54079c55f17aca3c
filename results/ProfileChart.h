#pragma once

#include "base/drawing/Surface.h"
#include "results/CaseHeadingPicture.h"
#include "results/CaseNotices.h"
#include "results/ResultsCharts.h"
#include "scoring/ScoreTypes.h"

#include <QString>
#include <array>
#include <optional>

// The profile: one horizontal bar per exceptionality type over a colour
// band running from the positive side (left) to the negative side (right),
// each measured against the type's two reference indexes. The profile panel
// draws it under its table; the printout draws it on paper in its own box.

namespace tavex::results {
using namespace scoring; // the figures it shows

// How far each type's bar reaches (barFactor), per type index 1..5 (0 unused).
using BarFactors = std::array<std::optional<float>, norms::TypeCount + 1>;
BarFactors profileBarFactors(const Prediccions &prediccions);

// Draws the profile in `area` (twips; the panel's hidden shape), in the
// surface's font: the type captions right-aligned at the left, the band
// white-red-yellow-green-white, the four quarters outlined in black, the
// bars shaded black to blue to black in band 2t - 1 of 11, and per type its
// two reference indexes on white on the quarter marks. A missing reference
// gets no label. Leaves ForeColor white.
//
// The panel keeps the bars' area (right of the captions) in whole twips;
// paper keeps it exact: `wholeTwipBarArea` false. Paper has no colour band
// behind the bars either: `colourBand` false.
void drawProfile(drawing::Surface &surface, const TwipsBox &area, const Prediccions &prediccions,
                 const BarFactors &factors, bool wholeTwipBarArea = true, bool colourBand = true);

// The panel's hidden shape at design size (9252 x 7332).
inline constexpr TwipsBox PerfilDesignArea{120, 2640, 9012, 4452};
// The panel's look.
inline constexpr drawing::ColorValue PerfilBackColor = drawing::RGB(0, 64, 64);
inline constexpr double PerfilFontSize = 11.4;
void preparePerfilSurface(drawing::Surface &surface, double fontSize = PerfilFontSize);

// What a screen reader says for the profile: the notices over it, then per
// type "<caption>: barra <r>; referència positiva <a>; referència negativa
// <b>", r being where the bar ends in quarters of the band (-2 to 2, the
// positive side negative), or "<caption>: sense barra (no calculable: ...)".
QString descripcioPerfil(const Prediccions &prediccions, const BarFactors &factors,
                         const std::vector<Notice> &notices);

// The prognosis label's caption and colour on the panel.
struct PronosticLabel {
    QString text;
    drawing::ColorValue colour;
};
PronosticLabel pronosticLabel(const Prediccio &prediccio);

} // namespace tavex::results
