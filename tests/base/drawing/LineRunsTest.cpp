// Shadings drawn once per device pixel must leave exactly the picture that
// the twip-by-twip drawing leaves, and the recording must still see every
// twip line.
#include "base/drawing/LineRuns.h"
#include "base/drawing/PictureSurface.h"
#include "results/DrawFixtures.h"

#include <gtest/gtest.h>

using namespace tavex::drawing;
using fixtures::pixel;

namespace {

// One shading to draw: the extent from..to runs along each line, and each RunLine gives the
// position across it and the colour.
struct RunCase {
    const char *name;
    RunDirection direction;
    double from, to;
    std::vector<RunLine> lines;
};

// A shaded bar as the results sheet draws it: each line with its mirror,
// so that both halves meet (and overlap) in the middle pixel rows.
std::vector<RunLine> mirroredShading(double top, double half, double unit)
{
    // The loop steps t by one twip from 0 to half inclusive, so half 218.4 gives 219 steps and 438
    // lines spanning top to top+436.8. Green rises with t and stays at most 255 only while half ≤
    // unit, which holds in every case here.
    std::vector<RunLine> lines;
    for (double t = 0; t <= half; t += 1) {
        const int g = int(std::nearbyint(255 * t / unit));
        lines.push_back({top + t, RGB(0, g, 0)});
        lines.push_back({top + 2 * half - t, RGB(0, g, 0)});
    }
    return lines;
}

// The profile's band: four interleaved series a fractional quarter apart.
std::vector<RunLine> band(double left, double quarter)
{
    // Series k starts at left+k·quarter. With quarter 467.25, series k ends at +467, a quarter
    // twip short of series k+1. The lines are pushed four at a time, so they are not in order of
    // position; 468 steps give 1872 lines.
    std::vector<RunLine> lines;
    for (double i = 0; i <= quarter; i += 1) {
        const int v = int(std::nearbyint(i * 255 / quarter));
        lines.push_back({left + i, RGB(255, 255 - v, 255 - v)});
        lines.push_back({left + i + quarter, RGB(255, v, 0)});
        lines.push_back({left + i + 2 * quarter, RGB(255 - v, 255, 0)});
        lines.push_back({left + i + 3 * quarter, RGB(v, 255, v)});
    }
    return lines;
}

// The cases cover off-grid starts (100.5, 47.3), a fractional quarter, and a run drawn backwards
// (from 2500 to 700).
std::vector<RunCase> runCases()
{
    return {
        {"MirroredBar", RunDirection::Horizontal, 307, 1812.4, mirroredShading(1003, 218.4, 273)},
        {"ThinBarOffGrid", RunDirection::Horizontal, 100.5, 2000,
         mirroredShading(47.3, 0.8 * 173.1, 173.1)},
        {"ProfileBand", RunDirection::Vertical, 60, 1400, band(211, 467.25)},
        {"BarPointingLeft", RunDirection::Horizontal, 2500, 700, mirroredShading(600, 90, 90)},
    };
}

// This is the reference picture: every RunLine drawn with its own Line call. At 15 twips per
// pixel, 180×120 pixels covers 2700×1800 twips, enough for every case.
QImage twipByTwip(const RunCase &c)
{
    PictureSurface s(15);
    s.BackColor = RGB(64, 0, 64);
    s.resize(QSize(180, 120));
    s.Cls();
    for (const RunLine &l : c.lines) {
        if (c.direction == RunDirection::Horizontal)
            s.Line(c.from, l.at, c.to, l.at, l.colour);
        else
            s.Line(l.at, c.from, l.at, c.to, l.colour);
    }
    // QImage::copy makes a deep copy, so the result does not share data with the surface that is
    // about to be destroyed.
    return s.picture().copy();
}

} // namespace

TEST(LineRuns, OnePixelLinesLeaveTheSamePictureAsTheTwipLoop)
{
    for (const RunCase &c : runCases()) {
        SCOPED_TRACE(c.name);
        // The surface is set up exactly as in twipByTwip, so only the drawing path differs between
        // the two pictures.
        PictureSurface s(15);
        s.BackColor = RGB(64, 0, 64);
        s.resize(QSize(180, 120));
        s.Cls();
        drawLineRun(s, c.direction, c.from, c.to, c.lines);
        const QImage fast = s.picture().copy();
        const QImage slow = twipByTwip(c);
        ASSERT_EQ(fast.size(), slow.size());
        int differing = 0;
        for (int y = 0; y < fast.height(); ++y)
            for (int x = 0; x < fast.width(); ++x)
                differing += pixel(fast, x, y) != pixel(slow, x, y);
        EXPECT_EQ(differing, 0);
        // The run ends where the last twip line would have left the position.
        const RunLine &last = c.lines.back();
        // For the reversed BarPointingLeft run the position ends at x 700, the given end, not the
        // larger coordinate.
        EXPECT_DOUBLE_EQ(s.CurrentX, c.direction == RunDirection::Horizontal ? c.to : last.at);
        EXPECT_DOUBLE_EQ(s.CurrentY, c.direction == RunDirection::Horizontal ? last.at : c.to);
    }
}

TEST(LineRuns, ScreenDrawsOneLinePerPixelRow)
{
    const std::vector<RunLine> lines = mirroredShading(1003, 218.4, 273);
    // Each device-level paintLine is counted, while the base class still paints. The bounds allow
    // one row either side of 30, depending on where the bar's edges fall.
    struct Counting : PictureSurface {
        int count = 0;
        void paintLine(double x1, double y1, double x2, double y2, ColorValue c, int w,
                       LineMode m) override
        {
            ++count;
            PictureSurface::paintLine(x1, y1, x2, y2, c, w, m);
        }
    } s;
    s.resize(QSize(180, 120));
    drawLineRun(s, RunDirection::Horizontal, 0, 1000, lines);
    // 437 twips of bar span 30 pixel rows.
    EXPECT_LE(s.count, 31);
    EXPECT_GE(s.count, 29);
}

TEST(LineRuns, RecordingKeepsEveryTwipLineInOrder)
{
    for (const RunCase &c : runCases()) {
        SCOPED_TRACE(c.name);
        RecordingSurface s;
        drawLineRun(s, c.direction, c.from, c.to, c.lines);
        const QList<DrawOp> ops = s.ops();
        // The recording reports one twip per pixel, so nothing may be merged: there is one op per
        // RunLine, in the order given, with exact coordinates.
        ASSERT_EQ(std::size_t(ops.size()), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const DrawOp &op = ops[qsizetype(i)];
            EXPECT_EQ(op.colour, c.lines[i].colour);
            if (c.direction == RunDirection::Horizontal) {
                EXPECT_EQ(op.y1, c.lines[i].at);
                EXPECT_EQ(op.y2, c.lines[i].at);
                EXPECT_EQ(op.x1, c.from);
                EXPECT_EQ(op.x2, c.to);
            } else {
                EXPECT_EQ(op.x1, c.lines[i].at);
                EXPECT_EQ(op.y1, c.from);
                EXPECT_EQ(op.y2, c.to);
            }
        }
    }
}

TEST(LineRuns, ThickLinesAreNotThinnedOut)
{
    // Lines 3 pixels wide overlap their neighbours: every one must be drawn.
    struct Counting : PictureSurface {
        int count = 0;
        void paintLine(double x1, double y1, double x2, double y2, ColorValue c, int w,
                       LineMode m) override
        {
            ++count;
            PictureSurface::paintLine(x1, y1, x2, y2, c, w, m);
        }
    } s;
    s.resize(QSize(100, 100));
    s.DrawWidth = 3;
    // Here t runs 0..60, giving 61 lines per side and 122 paintLine calls expected.
    const std::vector<RunLine> lines = mirroredShading(100, 60, 60);
    drawLineRun(s, RunDirection::Horizontal, 0, 1000, lines);
    EXPECT_EQ(std::size_t(s.count), lines.size());
}

TEST(DotRuns, SameDotsAsOneDotPerTwip)
{
    // A steep curve: several pixels per column, many twips per pixel.
    std::vector<QPointF> points;
    // The curve is a peak 1400 twips high at x 1200, spread 150 twips, with one point per twip:
    // 2201 points.
    for (double x = 100; x <= 2300; x += 1)
        points.emplace_back(x,
                            1500 - 1400 * std::exp(-(x - 1200) * (x - 1200) / (2 * 150.0 * 150.0)));
    const ColorValue yellow = RGB(255, 255, 0);

    PictureSurface fast(15), slow(15);
    for (PictureSurface *s : {&fast, &slow}) {
        s->BackColor = RGB(64, 64, 64);
        s->resize(QSize(170, 110));
        s->Cls();
        s->DrawWidth = 2;
    }
    // The fast and slow surfaces have the same setup and DrawWidth 2, so drawDotRun must match one
    // PSet per point. The first differing pixel stops the check.
    drawDotRun(fast, points, yellow);
    for (const QPointF &p : points)
        slow.PSet(p.x(), p.y(), yellow);
    const QImage a = fast.picture().copy();
    const QImage b = slow.picture().copy();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            ASSERT_EQ(pixel(a, x, y), pixel(b, x, y)) << x << "," << y;
    // The position ends at the last point's x, as the final PSet would leave it.
    EXPECT_DOUBLE_EQ(fast.CurrentX, 2300);

    RecordingSurface recording;
    drawDotRun(recording, points, yellow);
    EXPECT_EQ(std::size_t(recording.ops(DrawOp::Kind::Dot).size()), points.size());
}

TEST(DeviceStep, PicturesTellTheirPixelAndTheRecordingEveryTwip)
{
    RecordingSurface recording;
    // The recording's one-twip step is what makes a run through it emit every line.
    EXPECT_EQ(recording.twipsPerPixelX(), 1);
    EXPECT_EQ(recording.twipsPerPixelY(), 1);
    PictureSurface picture(15);
    picture.resize(QSize(10, 10));
    EXPECT_EQ(picture.twipsPerPixelX(), 15);
    EXPECT_EQ(picture.twipsPerPixelY(), 15);
    // On a scaled screen pixels and twip lines no longer line up: every twip.
    picture.resize(QSize(10, 10), 2);
    EXPECT_EQ(picture.twipsPerPixelY(), 1);
}
