#pragma once

#include "scoring/CaseResult.h"

#include <functional>

namespace tavex {

// Where a results panel reads the open case: its one scoring and whether
// the forms hold unsaved edits. The program wires the source; the panels
// only read what it gives.
using OpenCaseSource = std::function<scoring::OpenCaseView()>;

} // namespace tavex
