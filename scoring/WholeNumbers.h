#pragma once

#include <cmath>

namespace tavex::scoring {

// A quantity rounded to a whole number, ties to the even number, as every
// whole-twip position and every colour component of the drawings is.
inline double wholeNumber(double v)
{
    return std::nearbyint(v);
}
inline int wholeInt(double v)
{
    return int(std::nearbyint(v));
}

} // namespace tavex::scoring
