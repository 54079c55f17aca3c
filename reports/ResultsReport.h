#pragma once

#include "scoring/CaseResult.h"

namespace tavex::reports {

// Everything the printed results show: the one scoring of the open case,
// the same the results panels show. Nothing is scored for paper.
using ResultsReport = scoring::CaseResult;

} // namespace tavex::reports
