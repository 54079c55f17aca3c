#include "shell/drawing/LineRuns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

namespace tavex::drawing {
namespace {

// The device pixel that a one-pixel line or a dot at twip `at` falls in: the
// painter puts it in the pixel whose span [k, k + 1) holds at / step.
std::int64_t pixelOf(double at, double step)
{
    return std::int64_t(std::floor(at / step));
}

void drawOne(Surface &surface, RunDirection direction, double from, double to, const RunLine &line)
{
    if (direction == RunDirection::Horizontal)
        surface.Line(from, line.at, to, line.at, line.colour);
    else
        surface.Line(line.at, from, line.at, to, line.colour);
}

} // namespace

void drawLineRun(Surface &surface, RunDirection direction, double from, double to,
                 const std::vector<RunLine> &lines)
{
    if (lines.empty())
        return;
    const double step = direction == RunDirection::Horizontal ? surface.twipsPerPixelY()
                                                              : surface.twipsPerPixelX();
    // A wider pen covers several pixels, so lines in neighbouring pixels
    // overlap: only one-pixel lines can be thinned out exactly.
    if (step <= 1 || surface.DrawWidth > 1) {
        for (const RunLine &line : lines)
            drawOne(surface, direction, from, to, line);
        return;
    }

    // The last line of each pixel, found from the end backwards.
    std::vector<std::size_t> kept;
    std::unordered_set<std::int64_t> seen;
    for (std::size_t i = lines.size(); i-- > 0;)
        if (seen.insert(pixelOf(lines[i].at, step)).second)
            kept.push_back(i);
    std::reverse(kept.begin(), kept.end());
    for (std::size_t i : kept)
        drawOne(surface, direction, from, to, lines[i]);

    const RunLine &last = lines.back();
    surface.CurrentX = direction == RunDirection::Horizontal ? to : last.at;
    surface.CurrentY = direction == RunDirection::Horizontal ? last.at : to;
}

void drawDotRun(Surface &surface, const std::vector<QPointF> &points, ColorValue colour)
{
    if (points.empty())
        return;
    const double stepX = surface.twipsPerPixelX();
    const double stepY = surface.twipsPerPixelY();
    if (stepX <= 1 && stepY <= 1) {
        for (const QPointF &p : points)
            surface.PSet(p.x(), p.y(), colour);
        return;
    }

    // A dot covers whole pixels chosen by the pixel its point falls in, so
    // two dots in the same pixel paint the same square.
    std::unordered_set<std::int64_t> seen;
    for (const QPointF &p : points) {
        const std::int64_t key = (pixelOf(p.x(), stepX) << 32) ^ (pixelOf(p.y(), stepY) & 0xFFFFFFFF);
        if (seen.insert(key).second)
            surface.PSet(p.x(), p.y(), colour);
    }
    surface.CurrentX = points.back().x();
    surface.CurrentY = points.back().y();
}

} // namespace tavex::drawing
