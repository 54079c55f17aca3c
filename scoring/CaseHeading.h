#pragma once

#include <QString>
#include <optional>

namespace tavex::drawing {
class Surface;
}

namespace tavex::scoring {

// Who the sheet is about, as the general data panel shows it.
struct CaseHeading {
    QString nom;                // the name or reference text
    std::optional<int> edatCas; // the stored age, not the norm age; empty: no valid age
    QString anyNaixement;       // the birth-year text
};

// The two heading lines of the results sheet and of the centile graph, and
// the rule under them, in the surface's font and ForeColor: the name at
// (SW / 50, H0), the age on the next line, the rule at 4 * H0 across the
// surface less SW / 50 each side. H0 is the height of "ABC", in whole twips
// on the panels; paper keeps it exact (`wholeTwipLineHeight` false).
void printCaseHeading(drawing::Surface &surface, const CaseHeading &heading,
                      bool wholeTwipLineHeight = true);

} // namespace tavex::scoring
