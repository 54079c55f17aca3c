#pragma once

#include "base/drawing/Surface.h"

#include <QPointF>
#include <vector>

namespace tavex::drawing {

// Shadings and curves are drawn one twip at a time: on a screen at 15 twips
// a pixel that paints every pixel up to 15 times. These helpers draw the
// same run once per device pixel, with the same result: each pixel row (or
// column) gets the line that the twip-by-twip drawing would have left there
// last, at that line's own place and with the same ends. On a surface
// without pixels (the recording used by tests) every line is drawn, in
// order, exactly as given.

// One line of a run: where it lies across the run (y of a horizontal line,
// x of a vertical one) and its colour.
struct RunLine {
    double at = 0;
    ColorValue colour = Black;
};

enum class RunDirection { Horizontal, Vertical };

// Parallel lines, all from `from` to `to` along the run (x for horizontal
// lines, y for vertical ones), in the order given and at the surface's
// DrawWidth. Leaves the current position where the last line would have.
void drawLineRun(Surface &surface, RunDirection direction, double from, double to,
                 const std::vector<RunLine> &lines);

// Dots of one colour at the surface's DrawWidth, in the order given; of the
// dots that land on the same device pixel only the first is set. Leaves the
// current position at the last point.
void drawDotRun(Surface &surface, const std::vector<QPointF> &points, ColorValue colour);

} // namespace tavex::drawing
