// The arithmetic of the layout pass, without widgets.
#include "base/layout/LayoutScaling.h"
#include "base/layout/DesignGeometry.h"
#include "base/layout/Twips.h"

#include <gtest/gtest.h>

using namespace tavex::layout;

// The kind comes from a case-sensitive start of the name, with or without an index in brackets.
// "shape1" and "MyShape" are Other, as is any name with no known start.
TEST(ControlKind, IsToldFromTheStartOfTheName)
{
    const struct {
        const char *name;
        ControlKind kind;
    } cases[] = {
        {"Shape1(0)", ControlKind::Shape},    {"Shape4", ControlKind::Shape},
        {"Combo1(3)", ControlKind::DropDown}, {"Combo2(18)", ControlKind::DropDown},
        {"Line1(1)", ControlKind::Line},      {"Label1(0)", ControlKind::Other},
        {"C1(0)", ControlKind::Other},        {"Text1(4)", ControlKind::Other},
        {"shape1", ControlKind::Other},       {"MyShape", ControlKind::Other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kindOfName(QString::fromLatin1(c.name)), c.kind) << c.name;
}

TEST(WindowRatios, RoundTheOuterSizeToWholeTwipsFirst)
{
    // 1.25 × 12192 wide, 1.4 × 8376 high.
    const WindowRatios r = windowRatios(12192, 8376, 15240.0, 11726.4);
    EXPECT_EQ(r.amplActual, 15240);
    EXPECT_EQ(r.alcActual, 11726);
    EXPECT_DOUBLE_EQ(r.raoAmplada, 1.25);
    // The height ratio uses the rounded 11726, not 11726.4, so it comes out just under 1.4. The
    // font ratio is the smaller of the two ratios: 1.25 here, and min(0.8, 1.2) = 0.8 in the
    // second case.
    EXPECT_DOUBLE_EQ(r.raoAlcada, 11726.0 / 8376.0);
    EXPECT_DOUBLE_EQ(r.fontRatio(), 1.25);
    EXPECT_DOUBLE_EQ(windowRatios(1000, 1000, 800.0, 1200.0).fontRatio(), 0.8);
}

TEST(MainWindowStep, ScalesEachKindAsItShould)
{
    // 8376 × 1.5 is exactly 12564, so the ratios are 1.25 across and 1.5 down, and fonts take
    // 1.25. The button's 10.2 points become 12.75, and its 372 twips of height become 558.
    const WindowRatios r = windowRatios(12192, 8376, 15240, 8376 * 1.5);
    const struct {
        ControlGeometry before;
        double left, top, width, height, font;
    } cases[] = {
        // A command button: everything scales, the font by the smaller ratio.
        {ControlGeometry::box("C1(0)", 120, 3600, 2292, 372, 10.2), 150, 5400, 2865, 558, 12.75},
        // A tab caption: 12 points become 15.
        {ControlGeometry::box("Label1(0)", 2775, 135, 3132, 372, 12), 3468.75, 202.5, 3915, 558,
         15},
        // A shape's font is left alone.
        {ControlGeometry::box("Shape3", 2640, 840, 9492, 7332, 8), 3300, 1260, 11865, 10998, 8},
        // A drop-down list keeps its height.
        {ControlGeometry::box("Combo1(0)", 100, 200, 1000, 315, 10), 125, 300, 1250, 315, 12.5},
    };
    for (const auto &c : cases) {
        ControlGeometry g = c.before;
        scaleMainWindowControl(g, r);
        // Names the control in any failure below, since every case goes through the same checks.
        SCOPED_TRACE(g.name.toStdString());
        EXPECT_DOUBLE_EQ(g.left, c.left);
        EXPECT_DOUBLE_EQ(g.top, c.top);
        EXPECT_DOUBLE_EQ(g.width, c.width);
        EXPECT_DOUBLE_EQ(g.height, c.height);
        EXPECT_DOUBLE_EQ(g.fontSize, c.font);
    }
}

TEST(PanelStep, ScalesEachKindAsItShould)
{
    // A panel that grows 2 × wide and 1.5 × high: fonts grow 1.5 ×.
    const PanelFactors f = panelFactors(9252, 7332, 18504, 10998);
    // fx = 18504 / 9252 = 2 and fy = 10998 / 7332 = 1.5. rf takes the smaller, so a 10.8-point
    // label reaches 16.2.
    EXPECT_DOUBLE_EQ(f.fx, 2.0);
    EXPECT_DOUBLE_EQ(f.fy, 1.5);
    EXPECT_DOUBLE_EQ(f.rf, 1.5);

    ControlGeometry label = ControlGeometry::box("Label1(3)", 240, 720, 2000, 300, 10.8);
    scalePanelControl(label, f);
    EXPECT_DOUBLE_EQ(label.left, 480);
    EXPECT_DOUBLE_EQ(label.top, 1080);
    EXPECT_DOUBLE_EQ(label.width, 4000);
    EXPECT_DOUBLE_EQ(label.height, 450);
    EXPECT_DOUBLE_EQ(label.fontSize, 16.2);

    // On a panel as in the main window, a drop-down keeps its 315-twip height, while its top and
    // width still scale and its font grows to 15.
    ControlGeometry combo = ControlGeometry::box("Combo2(0)", 240, 720, 2000, 315, 10);
    scalePanelControl(combo, f);
    EXPECT_DOUBLE_EQ(combo.top, 1080);
    EXPECT_DOUBLE_EQ(combo.width, 4000);
    EXPECT_DOUBLE_EQ(combo.height, 315);
    EXPECT_DOUBLE_EQ(combo.fontSize, 15);

    ControlGeometry frame = ControlGeometry::box("Shape1", 120, 2640, 9012, 4452, 9);
    scalePanelControl(frame, f);
    EXPECT_DOUBLE_EQ(frame.width, 18024);
    EXPECT_DOUBLE_EQ(frame.height, 6678);
    EXPECT_DOUBLE_EQ(frame.fontSize, 9);

    // A line scales its end points instead of a box: x by fx (9252 to 18504), y by fy (600 to
    // 900).
    ControlGeometry line = ControlGeometry::line("Line1(0)", 0, 600, 9252, 600);
    line.fontSize = 9;
    scalePanelControl(line, f);
    EXPECT_DOUBLE_EQ(line.x1, 0);
    EXPECT_DOUBLE_EQ(line.x2, 18504);
    EXPECT_DOUBLE_EQ(line.y1, 900);
    EXPECT_DOUBLE_EQ(line.y2, 900);
    EXPECT_DOUBLE_EQ(line.fontSize, 9);
    EXPECT_DOUBLE_EQ(line.width, 0); // a line has no box to scale
}

TEST(Twips, FifteenAPixelAtNinetySixDpi)
{
    // 1440 twips to the inch over 96 dots gives 15 twips a pixel. 2292 / 15 = 152.8 rounds to 153,
    // and 558 pixels are 8370 twips.
    const TwipsScale screen(96, 96);
    EXPECT_DOUBLE_EQ(screen.twipsPerPixelX(), 15);
    EXPECT_EQ(screen.toPixelsX(2292), 153); // 152.8
    EXPECT_DOUBLE_EQ(screen.toTwipsY(558), 8370);
    // Edges are rounded, so boxes that touch in twips touch on the screen.
    const QRect a = screen.toPixels(2640, 840, 9492, 7332);
    // Each edge is rounded on its own. The right edge 12132 / 15 = 808.8 → 809 gives width 633
    // from left 176, and the bottom 8172 / 15 = 544.8 → 545 gives height 489. b's left edge at
    // 12132 lands on the same 809, one past a.right() = 808.
    EXPECT_EQ(a, QRect(176, 56, 633, 489));
    const QRect b = screen.toPixels(12132, 840, 100, 100);
    EXPECT_EQ(b.left(), a.right() + 1);

    // The two axes may differ: 1440 / 120 = 12 across and 1440 / 144 = 10 down, so (120, 100)
    // twips is (10, 10) pixels.
    const TwipsScale large(120, 144);
    EXPECT_DOUBLE_EQ(large.twipsPerPixelX(), 12);
    EXPECT_DOUBLE_EQ(large.twipsPerPixelY(), 10);
    EXPECT_EQ(large.toPixels(120, 100), QPoint(10, 10));
}
