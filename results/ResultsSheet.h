#pragma once

#include "base/drawing/Surface.h"
#include "results/CaseHeadingPicture.h"
#include "results/CaseNotices.h"
#include "results/ResultsCharts.h"
#include "scoring/ScoreTypes.h"

#include <QString>
#include <array>

// The results sheet of the results panel: heading, the table of the seven
// scales with their figures, the centile bars and the five small charts of
// centiles by age. Scores and centiles come in computed; nothing here reads
// the norms.

namespace tavex::results {
using namespace scoring; // the figures it shows

// How a scale appears on the sheet.
struct ResultsRow {
    int escala;              // scale index 1..7
    const char *nameInTable; // UTF-8
    int row;                 // the row of its name box, in lines below the table's top
    const char *chartTitle;  // UTF-8; null: no small chart
};

inline constexpr std::array<ResultsRow, norms::ScaleCount> ResultsRows{{
    {1, "TOTAL TAVEX", 3, "TOTAL TAVEX"},
    {2, "Habilitats Motores", 6, "Hab. Motores"},
    {3, "Habilitats socials i comunicatives", 8, "Hab. Socials i Com."},
    {4, "Habilitats per a la vida personal", 10, "Hab. Vida Personal"},
    {5, "Habilitats per a la vida comunitària", 12, "Hab. Vida Comunitària"},
    {6, "Freqüència de Problemes de conducta", 15, nullptr},
    {7, "Gravetat dels Problemes de conducta", 17, nullptr},
}};

QString nameInTable(int escala);
QString ageChartTitle(int escala); // scales 1..5
// The title over the small charts.
QString ageChartsHeading();

// The panel's own look: the sheet is drawn in the surface's font, ForeColor
// and BackColor, which this sets.
inline constexpr drawing::ColorValue ResultatsBackColor = drawing::RGB(64, 0, 64);
inline constexpr double ResultatsFontSize = 10.2;
void prepareResultatsSurface(drawing::Surface &surface, double fontSize = ResultatsFontSize);

// The box that holds a scale's name, in whole twips.
struct ZonaEscala {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    bool contains(double x, double y) const
    {
        return left <= x && x <= right && top <= y && y <= bottom;
    }
    bool operator==(const ZonaEscala &) const = default;
};

// Per scale index 1..7 (0 unused).
using ZonesEscala = std::array<ZonaEscala, norms::ScaleCount + 1>;

struct DadesResultats {
    CaseHeading heading;
    Puntuacions puntuacions;
    CentilsPerEdat centilsPerEdat{};
    std::vector<Notice> notices; // under the heading's two lines
};

// Where the parts of the sheet lie, in twips: what a screen reader's review
// of the screen finds in each place.
struct SheetBoxes {
    std::vector<TwipsBox> headingLines; // name, age, then each notice
    // Per scale index 1..7 (0 unused): the name box through the bar chart.
    std::array<TwipsBox, norms::ScaleCount + 1> scaleRows{};
    TwipsBox ageChartsTitle;
    // Per scale index 1..5 (0 unused): a small chart with its title.
    std::array<TwipsBox, AgeChartScales + 1> ageCharts{};
};

// Clears the surface and draws the whole sheet; returns the name boxes and,
// with `boxes`, fills it. Leaves the font, ForeColor and DrawWidth as they
// were found (1).
ZonesEscala DibuixaResultats(drawing::Surface &surface, const DadesResultats &input,
                             SheetBoxes *boxes = nullptr);

// The scale (1..7) whose name box holds the point, edges included and
// widened by `tolerance` twips on every side (a screen pixel, so that a
// click on a drawn outline counts); where two boxes share an edge, the one
// drawn later, which lies on top, wins. 0 when none does.
int escalaAlPunt(const ZonesEscala &zones, double x, double y, double tolerance = 0);

// The scale whose centile graph a click opens: the one clicked, else the
// one chosen last (`escalaTriada`, 0 when none was chosen yet). 0: the click
// opens nothing.
int escalaPerObrir(const ZonesEscala &zones, double x, double y, int escalaTriada,
                   double tolerance = 0);

} // namespace tavex::results
