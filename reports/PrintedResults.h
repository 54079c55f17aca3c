#pragma once

#include "reports/ResultsReport.h"

#include <QString>
#include <array>

namespace tavex::drawing {
class Surface;
}

// The two printed results documents, each one page: the results page (the
// heading, the score table, the centile bars, the centiles by age, the
// prediction table and the profile) and the centile graph page (the two
// distribution graphs of every scale). They are drawn with the results
// panels' own drawing procedures at the page's quantities.

namespace tavex::reports {

// One caption of the profile panel and its box there, in twips.
struct PerfilColumn {
    QString caption;
    double left = 0;
    double width = 0;
};

// The profile panel's captions Label1(0..8) and the panel's inner width: the
// prediction table takes its columns from them, scaled to the page.
struct PerfilColumns {
    double scaleWidth = 9252;
    std::array<PerfilColumn, 9> labels;

    // The panel as designed.
    static PerfilColumns design();
};

// Ticks, labels and colours of the page; the profile is drawn from x = 1000
// over the physical page width less 2000 (`pageWidth`, twips).
void drawResultsPage(drawing::Surface &surface, const ResultsReport &report,
                     const PerfilColumns &columns, double pageWidth);

// Seven bands, one per scale: over each, the titles in green, then the
// graph at the case's norm age on the left and in the population on the
// right.
void drawCentileGraphPage(drawing::Surface &surface, const ResultsReport &report);

// How a figure that the norms could not give is printed.
QString missingFigure();

} // namespace tavex::reports
