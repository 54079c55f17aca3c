#pragma once

#include "casestore/CaseEntries.h"

namespace tavex::drawing {
class Surface;
}

namespace tavex::reports {

// The answers sheet, one page: the name, team code and birth year, then per
// scale its title and a two-row grid in blue, item numbers above and the
// answers below, each centred in its cell. Drawn in Arial 12 from the page's
// top left corner; reads the panels' entries only (name, team, birth year,
// answer strings). The answer strings must have passed checkAnswers().
void drawAnswersSheet(drawing::Surface &surface, const CaseEntries &entries);

} // namespace tavex::reports
