#pragma once

#include "scoring/CaseResult.h"

#include <QString>
#include <vector>

namespace tavex::results {

using namespace scoring;

// A line that heads the results to say something the figures alone do not.
struct Notice {
    QString text;
    bool warning = false; // drawn in red
};

// The notices that head the results. Each is empty when it does not apply.
// "Atenció: N ítems sense resposta (HM a, HS b, HVP c, HVC d, PC e); compten com a 0."
QString blanksNotice(const BlankCounts &blanks);
// In red while the norms loaded are illustrative.
QString illustrativeNotice();
// On the panels while the forms hold edits not yet saved.
QString unsavedNotice();
// "El cas té respostes fora de rang: ítems k, …" for `items` (not empty).
QString outOfRangeNotice(const std::vector<int> &items);
// What the results say of a case whose stored age is no age.
QString avisSenseEdat();

// The notices every results panel shows: a stored age that is no age and
// illustrative norms (warnings), then unsaved edits.
std::vector<Notice> panelNotices(const CaseResult &result, bool unsavedEdits);

// The heading notices of the results sheet and the printed results page in
// the order they are shown: items out of range, blank items, then the panel
// notices.
std::vector<Notice> headingNotices(const CaseResult &result, bool unsavedEdits);

} // namespace tavex::results
