#pragma once

#include "base/drawing/Surface.h"
#include "results/CaseHeadingPicture.h"
#include "results/CaseNotices.h"
#include "results/ResultsCharts.h"
#include "scoring/ScoreTypes.h"

#include <array>
#include <optional>
#include <vector>

// The distribution graph of one scale: for every direct score the share of
// the norm group that obtains it, the case's score as a vertical line and
// the normal curve of the scale's mean and deviation laid over it. The
// centile graph panel draws two (own age and population); the printout
// draws fourteen with its own box, label step and colours.

namespace tavex::results {
using namespace scoring; // the figures it shows

// The x axis and colour of one scale's graph.
struct GraphScale {
    int maximDirecta = 0; // direct score at the right end of the x axis
    int pasEtiquetes = 5; // step between the x axis labels
    drawing::ColorValue colorEscala = drawing::Black;
};

// The panel's values for scale index 1..7.
GraphScale graficsScale(int escala);

// The normal curve, 2 wide, in `colour`: one dot per twip from the box's
// left to its right edge, its highest point at (1 - desvia / maximDirecta)
// of the box height; then 1 wide, lines from the curve down to the bottom
// at the mean and one and two deviations either side, those inside the box.
// Drawn only when the mean and a deviation above 0 are known.
void drawNormalCurve(drawing::Surface &surface, const TwipsBox &plot, const GraphScale &scale,
                     const Distribucio &distribucio, drawing::ColorValue colour);

// One graph inside the plot box (whole twips): the box and both axes in the
// surface's ForeColor and font, the rise of the centile from each direct
// score to the next (3 wide, colorEscala; 20 at the top), the case's direct
// score as a 1-wide line in colorEscala when it is known, and the normal
// curve in `normalColour`. A direct score beyond the end of the axis is
// drawn on the box's right edge, with beyondScaleText() in colorEscala
// inside the box's top right corner. Leaves DrawWidth 1.
void drawDistributionGraph(drawing::Surface &surface, const TwipsBox &plot, const GraphScale &scale,
                           const Distribucio &distribucio, std::optional<double> directa,
                           drawing::ColorValue normalColour);

// Whether a direct score lies beyond the end of the scale's axis (a PCG of
// severities entered as 5), and what the graph says of it: "40: fora de
// l'escala".
bool isBeyondScale(const GraphScale &scale, double directa);
QString beyondScaleText(double directa);

// The panel's look.
inline constexpr drawing::ColorValue GraficsBackColor = drawing::RGB(64, 64, 64);
inline constexpr double GraficsFontSize = 12;
void prepareGraficsSurface(drawing::Surface &surface, double fontSize = GraficsFontSize);

// Where the panel puts its two graphs: each one's area (its hidden shape)
// and the bottom of its title label, twips on the panel.
struct GraficsLayout {
    std::array<TwipsBox, 2> areas;
    std::array<double, 2> titleBottoms{};

    // At design size (9252 x 7332), and stretched by the layout pass.
    static GraficsLayout design();
    GraficsLayout scaled(double fx, double fy) const;
};

// The plot box of a graph in `area` on the panel: the area less the y
// labels on the left and the x labels under it, in whole twips.
TwipsBox graficsPlotBox(const drawing::Surface &surface, const TwipsBox &area, double lineHeight);

struct DadesGrafics {
    CaseHeading heading;
    int escala = 0;                // scale index 1..7
    std::optional<double> directa; // the case's direct score on it
    Distribucio edat;              // at the case's norm age
    Distribucio poblacio;          // in the whole population
    std::vector<Notice> notices;   // on one line at the panel's foot
};

// The panel's picture after it was cleared: heading, the scale's title over
// each graph, the own-age graph and the population graph. Without a scale
// (escala outside 1..7) only the heading is drawn. Leaves the font, the
// ForeColor (white) and DrawWidth 1 as the panel expects them.
void DibuixaGrafics(drawing::Surface &surface, const DadesGrafics &input,
                    const GraficsLayout &layout);

} // namespace tavex::results
