#pragma once

#include "base/drawing/Surface.h"
#include "casestore/CaseHeading.h"
#include "results/CaseNotices.h"
#include "results/ResultsCharts.h"

#include <vector>

namespace tavex::results {
using namespace scoring; // the figures it shows

// The two heading lines of the results sheet and of the centile graph, and
// the rule under them, in the surface's font and ForeColor: the name at
// (SW / 50, H0), the age on the next line, the rule at 4 * H0 across the
// surface less SW / 50 each side. H0 is the height of "ABC", in whole twips
// on the panels; paper keeps it exact (`wholeTwipLineHeight` false).
// `notices` follow the age line, one a line, and move the rule down to half
// a line below the last of them. Returns how far the rule (and so what
// follows it) lies below 4 * H0. With `lineBoxes`, each line printed (name,
// age, each notice) adds where it lies, as wide as the rule.
double printCaseHeading(drawing::Surface &surface, const CaseHeading &heading,
                        const std::vector<Notice> &notices = {}, bool wholeTwipLineHeight = true,
                        std::vector<TwipsBox> *lineBoxes = nullptr);

// The notices side by side on one line with its top at `top`, from `left`,
// at the surface's font made smaller where needed so that they fit in
// `width`. Leaves the font and ForeColor as found.
void printNoticeLine(drawing::Surface &surface, const std::vector<Notice> &notices, double left,
                     double top, double width);

// The colour of a warning notice.
inline constexpr drawing::ColorValue NoticeRed = drawing::RGB(255, 0, 0);

} // namespace tavex::results
