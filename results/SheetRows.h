#pragma once

#include "results/ResultsSheet.h"

#include <QString>
#include <vector>

namespace tavex::results {

// One line of the results sheet as a screen reader walks it: the heading's
// lines, each notice, one row per scale, the title of the small charts and
// each chart, in the order the eye reads them.
struct SheetRow {
    QString text;   // what is said, its figures in words a Catalan voice reads right
    TwipsBox box;   // where the eye finds it on the sheet
    int escala = 0; // the scale whose graph the row opens; 0: none
};

std::vector<SheetRow> sheetRows(const DadesResultats &input, const SheetBoxes &boxes);

} // namespace tavex::results
