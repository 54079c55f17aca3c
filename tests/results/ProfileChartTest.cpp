// The profile on the recording surface: the bar factor, the band, the bars
// with their shading and the reference labels on the quarter marks.
#include "results/ProfileChart.h"
#include "DrawFixtures.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace tavex::scoring;
using namespace tavex::results;
using namespace tavex::drawing;
using namespace fixtures;
using Kind = DrawOp::Kind;

namespace {

// The profile drawn at design size, and the bars' area as it works it out.
struct DrawnProfile {
    RecordingSurface s;
    TwipsBox bars;
    double quarter = 0;

    explicit DrawnProfile(const Prediccions &p)
    {
        preparePerfilSurface(s);
        const double captionWidth = s.TextWidth(QString::fromUtf8("Dèficit INTEL·LECTUAL"));
        bars = PerfilDesignArea;
        bars.left = std::nearbyint(bars.left + captionWidth + 50);
        bars.width = std::nearbyint(bars.width - captionWidth - 50);
        quarter = bars.width / 4;
        drawProfile(s, PerfilDesignArea, p, profileBarFactors(p));
    }
    double bandTop(int t) const { return bars.top + bars.height * (2 * t - 1) / 11; }
    // The bar lines of type t: horizontal, from the centre, in its band.
    QList<DrawOp> barLines(int t) const
    {
        QList<DrawOp> lines;
        for (const DrawOp &op : s.ops(Kind::Line))
            if (isHorizontal(op) && op.x1 == bars.left + 2 * quarter && op.y1 >= bandTop(t)
                && op.y1 <= bandTop(t) + bars.height / 11)
                lines << op;
        return lines;
    }
};

} // namespace

TEST(Profile, ClampedBarReachesTheAreasLeftEdge)
{
    const DrawnProfile d(samplePrediccions());
    const QList<DrawOp> clamped = d.barLines(2);
    ASSERT_FALSE(clamped.isEmpty());
    for (const DrawOp &op : clamped)
        EXPECT_DOUBLE_EQ(op.x2, d.bars.left);
    // Type 1: 0.3 of a quarter to the left; type 3: a quarter of one to the right.
    for (const DrawOp &op : d.barLines(1))
        EXPECT_DOUBLE_EQ(op.x2, d.bars.left + 2 * d.quarter + -0.3f * d.quarter);
    for (const DrawOp &op : d.barLines(3))
        EXPECT_DOUBLE_EQ(op.x2, d.bars.left + 2 * d.quarter + 0.25f * d.quarter);
    // Index 0 and no index: no bar.
    EXPECT_TRUE(d.barLines(4).isEmpty());
    EXPECT_TRUE(d.barLines(5).isEmpty());
}

TEST(Profile, BarShadingBlackAtTheEdgesBlueInTheMiddle)
{
    const DrawnProfile d(samplePrediccions());
    const QList<DrawOp> lines = d.barLines(1);
    const double half = d.bars.height / 22;
    ASSERT_EQ(lines.size(), 2 * (int(half) + 1));
    EXPECT_EQ(lines[0].y1, d.bandTop(1));
    EXPECT_EQ(lines[0].colour, RGB(0, 0, 0));
    EXPECT_EQ(lines[1].y1, d.bandTop(1) + half);
    EXPECT_EQ(lines[1].colour, RGB(0, 0, 255));
    // The last pair: nearly full blue above the middle, nearly black at the bottom.
    const double w = int(half) * 255 / half;
    EXPECT_EQ(lines[lines.size() - 2].colour, RGB(0, 0, int(std::nearbyint(w))));
    EXPECT_EQ(lines.last().colour, RGB(0, 0, int(std::nearbyint(255 - w))));
}

TEST(Profile, BandColoursAtTheMarks)
{
    const DrawnProfile d(samplePrediccions());
    // The band's vertical lines over the whole height, by x (the last one wins).
    QMap<double, ColorValue> band;
    for (const DrawOp &op : d.s.ops(Kind::Line))
        if (isVertical(op) && op.y1 == d.bars.top && op.y2 == d.bars.bottom())
            band[op.x1] = op.colour;
    const double l = d.bars.left, q = d.quarter;
    EXPECT_EQ(band.value(l), White);
    EXPECT_EQ(band.value(l + q), RGB(255, 0, 0));
    EXPECT_EQ(band.value(l + 2 * q), RGB(255, 255, 0));
    EXPECT_EQ(band.value(l + 3 * q), RGB(0, 255, 0));
    EXPECT_EQ(band.firstKey(), l);
    // Half way through the first quarter: white to red.
    const ColorValue mid = band.value(l + std::floor(q / 2));
    EXPECT_EQ(redOf(mid), 255);
    EXPECT_NEAR(greenOf(mid), 128, 1);
    EXPECT_EQ(greenOf(mid), blueOf(mid));
    // The quarters are outlined in black over the band.
    const QList<DrawOp> boxes = d.s.ops(Kind::Box);
    ASSERT_EQ(boxes.size(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(boxes[k].colour, Black);
        EXPECT_DOUBLE_EQ(boxes[k].x1, l + k * q);
    }
}

TEST(Profile, ReferenceLabelsOnWhiteCentredOnTheQuarterMarks)
{
    const DrawnProfile d(samplePrediccions());
    const QList<DrawOp> ops = d.s.ops();
    struct Label {
        int type;
        QString text;
        double mark;
    };
    const double l = d.bars.left, q = d.quarter;
    const Label labels[] = {{1, "-2", l + q},     {1, "4", l + 3 * q}, {3, "2", l + q},
                            {3, "-4", l + 3 * q}, {4, "1.5", l + q},   {4, "-2.25", l + 3 * q},
                            {5, "3", l + q},      {5, "-3", l + 3 * q}};
    for (const Label &label : labels) {
        SCOPED_TRACE(label.text.toStdString());
        qsizetype at = -1;
        for (qsizetype i = 0; i < ops.size(); ++i)
            if (ops[i].kind == Kind::Text && ops[i].text == label.text
                && std::abs((ops[i].x1 + ops[i].x2) / 2 - label.mark) < 1e-6
                && ops[i].y1 > d.bandTop(label.type) && ops[i].y2 < d.bandTop(label.type + 1))
                at = i;
        ASSERT_GE(at, 1);
        const DrawOp &text = ops[at];
        const DrawOp &box = ops[at - 1];
        EXPECT_EQ(text.colour, Black);
        EXPECT_EQ(box.kind, Kind::FilledBox);
        EXPECT_EQ(box.colour, White);
        EXPECT_DOUBLE_EQ(box.x1, text.x1);
        EXPECT_DOUBLE_EQ(box.y1, text.y1);
        EXPECT_NEAR(box.x2, text.x2, 1e-9);
        EXPECT_NEAR(box.y2, text.y2, 1e-9);
        // Centred in the type's band.
        const double band = d.bars.height / 11;
        EXPECT_NEAR(text.y1 - d.bandTop(label.type), (band - (text.y2 - text.y1)) / 2, 1e-9);
    }
}

TEST(Profile, RowNamesRightAlignedBeforeTheBars)
{
    const DrawnProfile d(samplePrediccions());
    QList<DrawOp> names;
    for (const DrawOp &op : d.s.ops(Kind::Text))
        if (op.colour == White)
            names << op;
    ASSERT_EQ(names.size(), 5);
    EXPECT_EQ(names[0].text, QString::fromUtf8("Dèficit INTEL·LECTUAL"));
    EXPECT_EQ(names[4].text, "ALTRES");
    for (const DrawOp &op : names)
        EXPECT_NEAR(op.x2, d.bars.left - 50, 0.5);
    EXPECT_EQ(d.s.ForeColor, White);
}

TEST(Pronostic, CaptionAndColour)
{
    const PronosticLabel positive = pronosticLabel(prediccio(-0.6f, -2, 4, true));
    EXPECT_EQ(positive.text, "POSITIU");
    EXPECT_EQ(positive.colour, RGB(255, 255, 0));
    const PronosticLabel negative = pronosticLabel(prediccio(-0.4f, -2, 4, false));
    EXPECT_EQ(negative.text, "negatiu");
    EXPECT_EQ(negative.colour, White);
}
