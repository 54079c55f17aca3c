#pragma once

#include <QIcon>

namespace tavex {

// The program's icon: the desktop icon theme's, else the same pictures
// built into the program (Windows has no icon theme).
QIcon programIcon();

} // namespace tavex
