#pragma once

#include <cmath>

namespace tavex::scoring {

// Rounds to a whole number, a half going to the even neighbour (2.5 -> 2,
// 3.5 -> 4), whatever the floating-point environment says.
inline double roundHalfEven(double v)
{
    const double nearest = std::round(v); // halves away from zero
    if (std::fabs(v - std::trunc(v)) == 0.5)
        return 2.0 * std::round(v / 2.0);
    return nearest;
}

} // namespace tavex::scoring
