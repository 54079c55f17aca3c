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

// The prediction table's columns: the captions of the profile panel as
// designed and their boxes on a panel 9252 twips wide, scaled to the page.
// They are the page's own constants, never read from the panel on screen.
struct PerfilColumns {
    double scaleWidth = 9252;
    std::array<PerfilColumn, 9> labels;

    // The page's columns.
    static PerfilColumns design();
};

// Ticks, labels and colours of the page; the profile is drawn from x = 1000
// over the physical page width less 2000 (`pageWidth`, twips).
void drawResultsPage(drawing::Surface &surface, const ResultsReport &report,
                     const PerfilColumns &columns, double pageWidth);

// Seven bands, one per scale: over each, the titles in green, then the
// graph at the case's norm age on the left and in the population on the
// right.
void drawCentilGraphPage(drawing::Surface &surface, const ResultsReport &report);

} // namespace tavex::reports
