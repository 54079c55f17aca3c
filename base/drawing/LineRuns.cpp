#include "base/drawing/LineRuns.h"

#include "base/drawing/RunShapes.h"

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

// Whether every line between `first` and `last` (sorted by place) has, in
// each channel, the colour a straight ramp from the first to the last gives,
// within the rounding of whole colour levels.
bool linearRamp(const std::vector<RunLine> &lines, std::size_t first, std::size_t last)
{
    const RunLine &a = lines[first];
    const RunLine &b = lines[last];
    const double span = b.at - a.at;
    if (span <= 0)
        return first == last;
    for (std::size_t i = first + 1; i < last; ++i) {
        const double f = (lines[i].at - a.at) / span;
        for (const auto channel : {redOf, greenOf, blueOf}) {
            const double ramp = channel(a.colour) + f * (channel(b.colour) - channel(a.colour));
            if (std::abs(channel(lines[i].colour) - ramp) > 1.0)
                return false;
        }
    }
    return true;
}

// The lines left after thinning, one per pixel, as few shaded boxes: each
// stretch whose colours follow a straight ramp is one box, as wide across
// as its pixels and reaching half a pixel beyond the lines' ends.
void shadeRun(RunShapes &shapes, RunDirection direction, double from, double to, double step,
              std::vector<RunLine> lines)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const RunLine &a, const RunLine &b) { return a.at < b.at; });
    const double alongFirst = std::min(from, to) - step / 2;
    const double alongLast = std::max(from, to) + step / 2;
    std::size_t first = 0;
    while (first < lines.size()) {
        std::size_t last = first;
        while (last + 1 < lines.size() && linearRamp(lines, first, last + 1))
            ++last;
        const double acrossFirst = lines[first].at - step / 2;
        const double acrossLast = lines[last].at + step / 2;
        const bool alongY = direction == RunDirection::Horizontal;
        const QRectF box =
            alongY ? QRectF(QPointF(alongFirst, acrossFirst), QPointF(alongLast, acrossLast))
                   : QRectF(QPointF(acrossFirst, alongFirst), QPointF(acrossLast, alongLast));
        shapes.paintShade(box, alongY, lines[first].at, lines[first].colour, lines[last].at,
                          lines[last].colour);
        first = last + 1;
    }
}

} // namespace

void drawLineRun(Surface &surface, RunDirection direction, double from, double to,
                 const std::vector<RunLine> &lines)
{
    if (lines.empty())
        return;
    const double step =
        direction == RunDirection::Horizontal ? surface.twipsPerPixelY() : surface.twipsPerPixelX();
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
    if (auto *shapes = dynamic_cast<RunShapes *>(&surface)) {
        std::vector<RunLine> shown;
        shown.reserve(kept.size());
        for (std::size_t i : kept)
            shown.push_back(lines[i]);
        shadeRun(*shapes, direction, from, to, step, std::move(shown));
    } else {
        for (std::size_t i : kept)
            drawOne(surface, direction, from, to, lines[i]);
    }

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
    if (auto *shapes = dynamic_cast<RunShapes *>(&surface); shapes && (stepX > 1 || stepY > 1)) {
        shapes->paintDotStroke(points, colour, std::max(1, surface.DrawWidth));
        surface.CurrentX = points.back().x();
        surface.CurrentY = points.back().y();
        return;
    }
    if (stepX <= 1 && stepY <= 1) {
        for (const QPointF &p : points)
            surface.PSet(p.x(), p.y(), colour);
        return;
    }

    // A dot covers whole pixels chosen by the pixel its point falls in, so
    // two dots in the same pixel paint the same square.
    std::unordered_set<std::int64_t> seen;
    for (const QPointF &p : points) {
        const std::int64_t key =
            (pixelOf(p.x(), stepX) << 32) ^ (pixelOf(p.y(), stepY) & 0xFFFFFFFF);
        if (seen.insert(key).second)
            surface.PSet(p.x(), p.y(), colour);
    }
    surface.CurrentX = points.back().x();
    surface.CurrentY = points.back().y();
}

} // namespace tavex::drawing
