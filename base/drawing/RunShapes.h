#pragma once

#include "base/drawing/Surface.h"

#include <QPointF>
#include <QRectF>
#include <vector>

namespace tavex::drawing {

// What a surface that writes documents offers for the runs of LineRuns.h: a
// shading of one line per twip or a curve of one dot per twip drawn as one
// shape. Drawn line by line they are thousands of objects in the file; as
// one shape they are a few, and the picture at the device's resolution is
// the same. Surfaces with pixels of their own (panels) and the recording
// used by tests do not offer it and get every line and dot.
class RunShapes {
public:
    virtual ~RunShapes() = default;

    // Dots of `width` device pixels at `points`, in order, as one stroke
    // through them; where two neighbouring dots do not touch the stroke
    // breaks, so a gap stays a gap.
    virtual void paintDotStroke(const std::vector<QPointF> &points, ColorValue colour,
                                int width) = 0;

    // `box` filled with a colour that goes linearly from `fromColour` at
    // `from` to `toColour` at `to` (y when `alongY`, else x) and keeps the end
    // colours beyond them.
    virtual void paintShade(const QRectF &box, bool alongY, double from, ColorValue fromColour,
                            double to, ColorValue toColour) = 0;
};

} // namespace tavex::drawing
