#pragma once

#include "base/drawing/Surface.h"
#include "scoring/ScoreTypes.h"

#include <QPointF>
#include <array>
#include <optional>

// The charts of the results sheet, drawn the same way on the panel and on
// paper: the centile bar chart and the small charts of centiles by age. What
// differs between the two (places, line height, colours) comes in as
// arguments; axes, ticks and labels use the surface's ForeColor and font.

namespace tavex::results {
using namespace scoring; // the figures it shows

// A rectangle in twips.
struct TwipsBox {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// The 0-100 centile axis: the frame, ticks every tenth 50 twips outside
// the frame above and below, and every quarter a line across the frame
// 100 twips beyond it with the labels 0, 25, 50, 75, 100 centred on it,
// above at top - 100 - 1.5 lineHeight and below at bottom + 100 +
// 0.5 lineHeight.
void drawCentilAxis(drawing::Surface &surface, const TwipsBox &chart, double lineHeight);

enum class ShadeChannel { Red, Green, Blue };

// How one centile bar is shaded: lines one twip apart from `top` for
// t = 0, 1, ... up to halfHeight, each with its mirror at
// top + 2 halfHeight - t, in the channel's colour 255 t / colourUnit
// (rounded): dark at the bar's edges, brightest in its middle.
struct BarShading {
    double top = 0;
    double halfHeight = 0;
    double colourUnit = 1;
    ShadeChannel channel = ShadeChannel::Green;
};

// The shading of scale index 1..7 in a score table whose top line is
// `tableTop` and whose rows are `lineHeight` apart: TOTAL fills its rows 3
// to 5 in green; the four adaptive scales (rows 6.1, 8.1, 10.1, 12.1) in
// blue and the two problem-behaviour scales (rows 15.1, 17.1) in red are
// 1.6 lines high.
BarShading barShadingOf(int escala, double tableTop, double lineHeight);

// The colour of line t of a shading.
drawing::ColorValue shadeColour(const BarShading &shading, double t);

// One bar from the chart's left edge to centile * width / 100. A missing
// centile and a centile of 0 draw nothing.
void drawCentilBar(drawing::Surface &surface, const TwipsBox &chart, const BarShading &shading,
                   std::optional<double> centil);

// The centiles of one scale by age: [0] population, [a - 2] norm age a.
using AgeCentils = std::array<std::optional<int>, AgeChartColumns>;

// One small chart's frame: the outline, ticks every tenth of the height 50
// twips outside both sides, lines every quarter (centiles 100 to 0 from the
// top) 100 twips beyond both sides, and per age column (3 to 16) a tick
// 100 twips under the bottom, with the even ages printed centred under
// their tick at bottom + 100 + lineHeight / 2.
void drawAgeChartFrame(drawing::Surface &surface, const TwipsBox &chart, double lineHeight);

// The case's centile by age, 3 wide in `colour`: a segment between every
// two neighbouring ages that both have a centile, and where the curve falls
// from above 49 to below 50 a thin line from the earlier age down to the
// bottom. Then the population line across the chart in `populationColour`
// when the population centile is known. Leaves DrawWidth 3.
void drawAgeChartCurve(drawing::Surface &surface, const TwipsBox &chart, const AgeCentils &centils,
                       drawing::ColorValue colour, drawing::ColorValue populationColour);

// Where age column a (0 for age 3 ... 13 for age 16) meets centile c.
QPointF ageChartPoint(const TwipsBox &chart, int column, double centil);

} // namespace tavex::results
