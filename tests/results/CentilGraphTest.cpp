// One distribution graph on the recording surface: the rise of the centile,
// the case's marker, the normal curve, and the panel's two graphs.
#include "results/CentilGraph.h"
#include "DrawFixtures.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace tavex::scoring;
using namespace tavex::results;
using namespace tavex::drawing;
using namespace fixtures;
using Kind = DrawOp::Kind;

namespace {

const TwipsBox Plot{600, 1000, 3200, 2000};
constexpr ColorValue Yellow = RGB(255, 255, 0);

Distribucio distribucio(std::vector<int> increments, std::optional<double> mitjana = 16,
                        std::optional<double> desvia = 5)
{
    return {std::move(increments), mitjana, desvia};
}

// The vertical lines of the scale's colour and width 1 that span the box.
std::vector<double> markers(const RecordingSurface &s, const GraphScale &scale)
{
    std::vector<double> xs;
    for (const DrawOp &op : s.ops(Kind::Line))
        if (op.width == 1 && op.colour == scale.colorEscala && isVertical(op) && op.y1 == Plot.top
            && op.y2 == Plot.bottom())
            xs.push_back(op.x1);
    return xs;
}

} // namespace

TEST(DistributionGraph, MarkerAtTheCasesDirectScore)
{
    struct Case {
        int escala;
        double directa;
        double x;
    };
    // 0 on the left edge, the largest score on the right edge, and a PCG of
    // 35 or 40 (severities entered as 5) on the right edge too, the graph
    // saying in the box's top right corner that the score is off the scale.
    for (const Case c :
         {Case{2, 0, Plot.left}, Case{2, 54, Plot.right()}, Case{1, 231, Plot.right()},
          Case{7, 32, Plot.right()}, Case{7, 35, Plot.right()}, Case{7, 40, Plot.right()}}) {
        SCOPED_TRACE(c.escala * 1000 + c.directa);
        RecordingSurface s;
        const GraphScale scale = graficsScale(c.escala);
        drawDistributionGraph(s, Plot, scale, distribucio({0, 5}), c.directa, Yellow);
        EXPECT_EQ(markers(s, scale), std::vector<double>{c.x});
        const QList<DrawOp> texts = s.ops(Kind::Text);
        const auto note = std::find_if(texts.begin(), texts.end(), [](const DrawOp &op) {
            return op.text.endsWith(QStringLiteral(": fora de l'escala"));
        });
        if (c.directa > 32 && c.escala == 7) {
            ASSERT_NE(note, texts.end());
            EXPECT_EQ(note->text, QStringLiteral("%1: fora de l'escala").arg(int(c.directa)));
            EXPECT_EQ(note->colour, scale.colorEscala);
            EXPECT_GT(note->x1, Plot.left);
            EXPECT_LT(note->x1, Plot.right());
            EXPECT_GT(note->y1, Plot.top);
        } else {
            EXPECT_EQ(note, texts.end());
        }
    }

    RecordingSurface s;
    drawDistributionGraph(s, Plot, graficsScale(2), distribucio({0, 5}), std::nullopt, Yellow);
    EXPECT_TRUE(markers(s, graficsScale(2)).empty());
}

TEST(DistributionGraph, RiseOfTheCentilFromEachScoreToTheNext)
{
    RecordingSurface s;
    const GraphScale scale = graficsScale(6); // PCF: 0..40, red
    drawDistributionGraph(s, Plot, scale, distribucio({3, 0, 20, 7}), std::nullopt, Yellow);
    QList<DrawOp> segments;
    for (const DrawOp &op : s.ops(Kind::Line))
        if (op.width == 3)
            segments << op;
    ASSERT_EQ(segments.size(), 3);
    const double step = Plot.width / 40;
    const auto y = [](int increment) { return Plot.bottom() - increment * Plot.height / 20; };
    EXPECT_EQ(segments[0].x1, Plot.left);
    EXPECT_EQ(segments[0].y1, y(3));
    EXPECT_EQ(segments[0].y2, Plot.bottom()); // no rise: on the bottom line
    EXPECT_EQ(segments[1].y2, Plot.top);      // 20: the top
    EXPECT_DOUBLE_EQ(segments[2].x2, Plot.left + 3 * step);
    EXPECT_EQ(segments[2].y2, y(7));
    for (const DrawOp &op : segments)
        EXPECT_EQ(op.colour, RGB(255, 0, 0));
}

TEST(DistributionGraph, AxesTicksAndLabels)
{
    RecordingSurface s;
    s.Font = {"Arial", 9.6, false};
    drawDistributionGraph(s, Plot, graficsScale(1), distribucio({}), std::nullopt, Yellow);
    const QStringList texts = s.texts();
    EXPECT_EQ(texts.mid(0, 5), (QStringList{"20", "15", "10", "5", "0"}));
    // TOTAL: labels every 10 up to 230.
    QStringList xLabels;
    for (int n = 0; n <= 230; n += 10)
        xLabels << QString::number(n);
    EXPECT_EQ(texts.mid(5), xLabels);
    int longTicks = 0, shortTicks = 0;
    for (const DrawOp &op : s.ops(Kind::Line))
        if (isVertical(op) && op.y1 == Plot.bottom())
            (op.y2 == Plot.bottom() + 100 ? longTicks : shortTicks) += 1;
    EXPECT_EQ(shortTicks, 232);
    EXPECT_EQ(longTicks, 24);
}

TEST(NormalCurve, ALineFallingExactlyOnTheLeftEdgeIsDrawn)
{
    // A mean of two deviations puts the -2 line on the box's left edge; find
    // a deviation for which the arithmetic lands a hair left of it.
    const GraphScale scale = graficsScale(2);
    double desvia = 0;
    for (int i = 1; i <= 2000 && desvia == 0; ++i) {
        const double d = i / 100.0;
        const double m = Plot.left + 2 * d * Plot.width / scale.maximDirecta;
        const double sd = d * Plot.width / scale.maximDirecta;
        if (m - 2 * sd < Plot.left)
            desvia = d;
    }
    ASSERT_GT(desvia, 0) << "no deviation shows the case";
    RecordingSurface s;
    drawNormalCurve(s, Plot, scale, distribucio({}, 2 * desvia, desvia), Yellow);
    const QList<DrawOp> lines = s.ops(Kind::Line);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first().x1, Plot.left);
    EXPECT_EQ(lines.first().x2, Plot.left);
}

TEST(NormalCurve, PeakAtTheShareOfTheBoxAndDeviationLinesInsideIt)
{
    RecordingSurface s;
    const GraphScale scale = graficsScale(2); // HM: 0..54
    // Mean 50, deviation 6: the lines at +1 and +2 deviations fall outside.
    drawNormalCurve(s, Plot, scale, distribucio({}, 50, 6), Yellow);
    const QList<DrawOp> dots = s.ops(Kind::Dot);
    ASSERT_EQ(dots.size(), int(Plot.width) + 1);
    double highest = Plot.bottom();
    for (const DrawOp &op : dots) {
        EXPECT_EQ(op.colour, Yellow);
        EXPECT_EQ(op.width, 2);
        highest = std::min(highest, op.y1);
    }
    EXPECT_EQ(dots.first().x1, Plot.left);
    EXPECT_EQ(dots.last().x1, Plot.right());
    const double k = 1 - 6.0 / 54;
    EXPECT_NEAR(Plot.bottom() - highest, k * Plot.height, 1e-6);
    const QList<DrawOp> lines = s.ops(Kind::Line);
    ASSERT_EQ(lines.size(), 3);
    const double m = Plot.left + 50 * Plot.width / 54;
    const double sd = 6 * Plot.width / 54;
    EXPECT_DOUBLE_EQ(lines[0].x1, m - 2 * sd);
    EXPECT_DOUBLE_EQ(lines[2].x1, m);
    for (const DrawOp &op : lines) {
        EXPECT_EQ(op.width, 1);
        EXPECT_EQ(op.y2, Plot.bottom());
        EXPECT_LT(op.y1, Plot.bottom());
    }
    EXPECT_NEAR(lines[2].y1, highest, 1); // the mean's line starts at the peak
}

TEST(NormalCurve, EveryDotWhereTheDensityPutsIt)
{
    struct Case {
        double mitjana, desvia;
    };
    // Wide, narrow (tails far below what a double holds), and a mean left
    // of the box (the curve's top at the box's left edge).
    for (const Case c : {Case{50, 6}, Case{27, 0.2}, Case{-10, 3}, Case{27, 40}}) {
        SCOPED_TRACE(c.mitjana * 1000 + c.desvia);
        RecordingSurface s;
        drawNormalCurve(s, Plot, graficsScale(2), distribucio({}, c.mitjana, c.desvia), Yellow);
        const double mu = Plot.left + c.mitjana * Plot.width / 54,
                     sigma = c.desvia * Plot.width / 54;
        const auto density = [&](double x) {
            return 10000 / (sigma * std::sqrt(6.2832))
                   * std::pow(2.7183, -(x - mu) * (x - mu) / (2 * sigma * sigma));
        };
        double largest = 0;
        for (double x = Plot.left; x <= Plot.right(); ++x)
            largest = std::max(largest, density(x));
        const double k = 1 - c.desvia / 54;
        const QList<DrawOp> dots = s.ops(Kind::Dot);
        ASSERT_EQ(dots.size(), int(Plot.width) + 1);
        for (const DrawOp &op : dots)
            ASSERT_NEAR(op.y1, Plot.bottom() - density(op.x1) * Plot.height * k / largest, 1e-6)
                << op.x1;
    }
}

TEST(NormalCurve, NothingWithoutAMeanOrAUsableDeviation)
{
    for (const Distribucio &d :
         {distribucio({}, std::nullopt, 5), distribucio({}, 20, std::nullopt),
          distribucio({}, 20, 0), distribucio({}, 1e6, 1)}) {
        RecordingSurface s;
        drawNormalCurve(s, Plot, graficsScale(2), d, Yellow);
        EXPECT_TRUE(s.ops().isEmpty());
    }
}

TEST(GraficsPanel, HeadingTitlesAndTwoGraphs)
{
    RecordingSurface s;
    prepareGraficsSurface(s);
    DadesGrafics input{{QStringLiteral("Pau"), 12, 2014},
                       3,
                       40.0,
                       distribucio({1, 2, 3}, 30, 8),
                       distribucio({0, 4}, 28, 9)};
    DibuixaGrafics(s, input, GraficsLayout::design());
    const QStringList texts = s.texts();
    EXPECT_EQ(texts[0], "Nom: Pau");
    EXPECT_EQ(texts[1], QString::fromUtf8("Edat d'avaluació: 12 anys (any de naixement: 2014)"));
    const QString title = QStringLiteral("Habilitats Socials i Comunicatives");
    EXPECT_EQ(texts.count(title), 2);
    // Titles: yellow, bold, right-aligned on each area with their bottom on
    // the title label's bottom line.
    QList<DrawOp> titles;
    for (const DrawOp &op : s.ops(Kind::Text))
        if (op.text == title)
            titles << op;
    const GraficsLayout layout = GraficsLayout::design();
    for (int g = 0; g < 2; ++g) {
        EXPECT_EQ(titles[g].colour, RGB(255, 255, 0));
        EXPECT_TRUE(titles[g].font.Bold);
        EXPECT_NEAR(titles[g].x2, layout.areas[std::size_t(g)].right(), 1e-6);
        EXPECT_NEAR(titles[g].y2, layout.titleBottoms[std::size_t(g)], 1e-6);
    }
    // Two graphs: two plot boxes in white, both as wide as the area less its
    // left offset, and one marker each.
    QList<DrawOp> boxes = s.ops(Kind::Box);
    ASSERT_EQ(boxes.size(), 2);
    for (const DrawOp &box : boxes) {
        EXPECT_EQ(box.colour, White);
        EXPECT_EQ(box.x2, 8772);
        EXPECT_EQ(box.x1, std::nearbyint(box.x1));
    }
    EXPECT_EQ(boxes[0].y1, 1320);
    EXPECT_EQ(boxes[1].y1, 4440);
    // Left as the panel expects it.
    EXPECT_EQ(s.Font.Size, GraficsFontSize);
    EXPECT_FALSE(s.Font.Bold);
    EXPECT_EQ(s.ForeColor, White);
    EXPECT_EQ(s.DrawWidth, 1);
}

TEST(GraficsPanel, WithoutAScaleOnlyTheHeading)
{
    RecordingSurface s;
    prepareGraficsSurface(s);
    DibuixaGrafics(s, DadesGrafics{{QStringLiteral("Pau"), 12, 2014}, 0}, GraficsLayout::design());
    EXPECT_EQ(s.texts().size(), 2);
    EXPECT_EQ(s.ops().size(), 3);
}
