/*
 * Declares how figures and plain numbers are turned into text.
 */
#pragma once

#include <QString>

namespace tavex::scoring {
QString figureText(double v, bool zeroFill = false);
QString plainNumberText(double v);
}
