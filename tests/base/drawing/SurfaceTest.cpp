// The operations' semantics, checked on the recording surface, where every
// primitive is seen with exact twips.
#include "base/drawing/RecordingSurface.h"

#include <gtest/gtest.h>
#include <optional>

using namespace tavex::drawing;
using Kind = DrawOp::Kind;

TEST(Colour, RGBPutsRedInTheLowestByte)
{
    // Red sits in the lowest byte, green is shifted left by 8 and blue by 16. So RGB(64, 0, 64) is
    // 64 + 64·65536 = 4194368, and redOf/greenOf/blueOf read those bytes back.
    EXPECT_EQ(RGB(255, 0, 0), 255);
    EXPECT_EQ(RGB(0, 255, 0), 65280);
    EXPECT_EQ(RGB(0, 0, 255), 16711680);
    EXPECT_EQ(RGB(255, 255, 255), 16777215);
    EXPECT_EQ(RGB(64, 0, 64), 64 + 64 * 65536);
    const ColorValue orange = RGB(255, 125, 0);
    EXPECT_EQ(redOf(orange), 255);
    EXPECT_EQ(greenOf(orange), 125);
    EXPECT_EQ(blueOf(orange), 0);
}

struct PrintCase {
    const char *name;
    std::optional<QString> text; // nothing: Print()
    FontStyle font;
    // expectedTexts holds one entry per line drawn. linesDown is how many line heights CurrentY
    // must advance.
    QStringList expectedTexts;
    int linesDown;
};

class PrintTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintTest, DrawsAtCurrentPositionThenMovesToStartOfNextLine)
{
    const PrintCase &c = GetParam();
    RecordingSurface s;
    s.Font = c.font;
    s.ForeColor = RGB(255, 255, 0);
    s.CurrentX = 1234.5;
    s.CurrentY = 700.25;
    // TextHeight is the same for any single line of text, so "A" gives the height of every printed
    // line.
    const double line = s.TextHeight("A");

    if (c.text)
        s.Print(*c.text);
    else
        s.Print();

    // An empty text and Print() both record no Text op but still move down one line.
    EXPECT_EQ(s.texts(), c.expectedTexts);
    const QList<DrawOp> texts = s.ops(Kind::Text);
    for (int i = 0; i < texts.size(); ++i) {
        const DrawOp &op = texts[i];
        // Only the first line starts at the old CurrentX; later lines start at 0.
        EXPECT_DOUBLE_EQ(op.x1, i == 0 ? 1234.5 : 0);
        EXPECT_DOUBLE_EQ(op.y1, 700.25 + i * line);
        EXPECT_EQ(op.colour, RGB(255, 255, 0));
        EXPECT_EQ(op.font, c.font);
        EXPECT_DOUBLE_EQ(op.x2 - op.x1, s.TextWidth(op.text));
        EXPECT_DOUBLE_EQ(op.y2 - op.y1, line);
    }
    EXPECT_EQ(s.CurrentX, 0);
    // For "TwoLines" this is 700.25 + 2·line, and CurrentX always returns to 0.
    EXPECT_DOUBLE_EQ(s.CurrentY, 700.25 + c.linesDown * line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintTest,
    ::testing::Values(
        PrintCase{"OneLine", QString("Punt. CENTIL"), {"Arial", 10.2, false}, {"Punt. CENTIL"}, 1},
        PrintCase{"BoldSmall", QString("12.300"), {"Arial", 8.16, true}, {"12.300"}, 1},
        PrintCase{"Accents", QString("Freqüència"), {"Arial", 14, false}, {"Freqüència"}, 1},
        PrintCase{"EmptyTextOnlyMoves", QString(""), {"Arial", 9, false}, {}, 1},
        PrintCase{"NothingOnlyMoves", std::nullopt, {"Arial", 12, false}, {}, 1},
        PrintCase{"TwoLines", QString("Nom\nEdat"), {"Arial", 12, false}, {"Nom", "Edat"}, 2}),
    [](const auto &paramInfo) { return std::string(paramInfo.param.name); });

struct LineCase {
    const char *name;
    // When colour is empty, the overload without a colour is called, and it must take ForeColor.
    std::optional<ColorValue> colour; // nothing: ForeColor
    LineMode mode;
    Kind expectedKind;
    ColorValue expectedColour;
};

class LineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTest, RecordsCornersAsGivenColourAndWidth)
{
    const LineCase &c = GetParam();
    RecordingSurface s;
    s.ForeColor = RGB(0, 255, 0);
    s.DrawWidth = 3;

    // The corners are given with x falling from 5000 to 100; they must be recorded as given, not
    // put in order.
    if (c.colour)
        s.Line(5000, 2000.5, 100, 300, *c.colour, c.mode);
    else
        s.Line(5000, 2000.5, 100, 300, c.mode);

    ASSERT_EQ(s.ops().size(), 1);
    const DrawOp &op = s.ops().first();
    EXPECT_EQ(op.kind, c.expectedKind);
    EXPECT_EQ(op.colour, c.expectedColour);
    EXPECT_EQ(op.width, 3);
    EXPECT_EQ(op.x1, 5000);
    EXPECT_EQ(op.y1, 2000.5);
    EXPECT_EQ(op.x2, 100);
    EXPECT_EQ(op.y2, 300);
    // The position ends at the second corner.
    EXPECT_EQ(s.CurrentX, 100);
    EXPECT_EQ(s.CurrentY, 300);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineTest,
    ::testing::Values(
        LineCase{"PlainForeColor", std::nullopt, LineMode::Line, Kind::Line, RGB(0, 255, 0)},
        LineCase{"PlainOwnColour", RGB(255, 0, 255), LineMode::Line, Kind::Line, RGB(255, 0, 255)},
        LineCase{"BlackIsAColourNotForeColor", 0, LineMode::Line, Kind::Line, 0},
        LineCase{"BoxForeColor", std::nullopt, LineMode::Box, Kind::Box, RGB(0, 255, 0)},
        LineCase{"BoxOwnColour", 16711680, LineMode::Box, Kind::Box, 16711680},
        LineCase{"FilledBoxForeColor", std::nullopt, LineMode::FilledBox, Kind::FilledBox,
                 RGB(0, 255, 0)},
        LineCase{"FilledBoxOwnColour", RGB(192, 255, 255), LineMode::FilledBox, Kind::FilledBox,
                 RGB(192, 255, 255)}),
    [](const auto &paramInfo) { return std::string(paramInfo.param.name); });

TEST(Surface, PSetIsOneDotOfDrawWidthAndMovesThePosition)
{
    RecordingSurface s;
    s.ForeColor = RGB(1, 2, 3);
    s.DrawWidth = 2;
    // A dot takes the colour given, or ForeColor when none is given, and DrawWidth as its width.
    // The position ends at the last dot, (30, 40).
    s.PSet(10.5, 20, RGB(255, 255, 0));
    s.DrawWidth = 0; // nonsense widths still draw one pixel
    s.PSet(30, 40);

    const QList<DrawOp> dots = s.ops(Kind::Dot);
    ASSERT_EQ(dots.size(), 2);
    EXPECT_EQ(dots[0].x1, 10.5);
    EXPECT_EQ(dots[0].y1, 20);
    EXPECT_EQ(dots[0].colour, RGB(255, 255, 0));
    EXPECT_EQ(dots[0].width, 2);
    EXPECT_EQ(dots[1].colour, RGB(1, 2, 3));
    EXPECT_EQ(dots[1].width, 1);
    EXPECT_EQ(s.CurrentX, 30);
    EXPECT_EQ(s.CurrentY, 40);
}

TEST(Surface, ClsClearsToBackColorAndReturnsToOrigin)
{
    RecordingSurface s(4000, 3000);
    s.BackColor = RGB(64, 0, 64);
    s.CurrentX = 500;
    s.CurrentY = 600;
    // Cls records a single Clear op in BackColor and sets the position to (0, 0). The scale size
    // given at construction is kept.
    s.Cls();

    ASSERT_EQ(s.ops().size(), 1);
    EXPECT_EQ(s.ops().first().kind, Kind::Clear);
    EXPECT_EQ(s.ops().first().colour, RGB(64, 0, 64));
    EXPECT_EQ(s.CurrentX, 0);
    EXPECT_EQ(s.CurrentY, 0);
    EXPECT_EQ(s.ScaleWidth(), 4000);
    EXPECT_EQ(s.ScaleHeight(), 3000);
}
