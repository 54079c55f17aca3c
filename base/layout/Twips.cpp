/*
 * Converts twips to pixels by dividing by twips per pixel and rounding to the nearest pixel.
 */
#include "base/layout/Twips.h"

#include <cmath>

namespace tavex::layout {

int TwipsScale::toPixelsX(double twips) const
{
    return static_cast<int>(std::lround(twips / twipsPerPixelX()));
}

int TwipsScale::toPixelsY(double twips) const
{
    return static_cast<int>(std::lround(twips / twipsPerPixelY()));
}

QRect TwipsScale::toPixels(double left, double top, double width, double height) const
{
    const int x0 = toPixelsX(left);
    const int y0 = toPixelsY(top);
    // The right edge comes from left plus width: at 96 dpi, left 0 and width 22 twips gives 1.47,
    // which rounds to a 1-pixel width.
    const int x1 = toPixelsX(left + width);
    const int y1 = toPixelsY(top + height);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace tavex::layout
