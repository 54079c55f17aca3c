#pragma once

#include <QString>

namespace tavex {

// The name of the user of this system the program runs as ("anna"): the
// account's own name, not a variable of the environment where the system
// can say it. Empty when there is none to be had.
QString systemUserName();

} // namespace tavex
