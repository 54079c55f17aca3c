#pragma once

#include "scoring/CaseHeading.h"

#include <functional>

namespace tavex {

// Where a results panel reads who the case is: the name and birth-year text
// as the general data panel shows them, and the stored age. The main window
// wires the source.
using CaseHeadingSource = std::function<scoring::CaseHeading()>;

} // namespace tavex
