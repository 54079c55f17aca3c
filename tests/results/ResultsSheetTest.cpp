// The results sheet on the recording surface: bars, shading, the small
// charts by age, the name boxes and the click rule, and what a screen reader
// is told, the whole sheet at once or line by line.
#include "results/ResultsSheet.h"
#include "DrawFixtures.h"
#include "results/ResultsDescription.h"
#include "results/SheetRows.h"
#include "scoring/CaseResult.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace tavex::scoring;
using namespace tavex::results;
using namespace tavex::drawing;
using namespace fixtures;
using Kind = DrawOp::Kind;

namespace {

const TwipsBox Chart{1000, 500, 4000, 3000};

// The one-twip lines of a bar drawn alone.
QList<DrawOp> barLines(std::optional<double> centil, int escala = 1, double th = 200)
{
    RecordingSurface s;
    drawCentilBar(s, Chart, barShadingOf(escala, 0, th), centil);
    return s.ops();
}

ZonesEscala drawSheet(RecordingSurface &s, const DadesResultats &input)
{
    prepareResultatsSurface(s);
    return DibuixaResultats(s, input);
}

DadesResultats sampleInput()
{
    return {{QStringLiteral("Anna Puig"), 19, 2007}, samplePuntuacions(), sampleCentilsPerEdat()};
}

} // namespace

TEST(CentilBar, EndsAtTheCentilShareOfTheChart)
{
    struct Case {
        double centil;
        double end;
    };
    for (const Case c : {Case{50, 3000}, Case{100, 5000}, Case{37.5, 2500}}) {
        SCOPED_TRACE(c.centil);
        const QList<DrawOp> lines = barLines(c.centil);
        ASSERT_FALSE(lines.isEmpty());
        for (const DrawOp &op : lines) {
            EXPECT_TRUE(isHorizontal(op));
            EXPECT_EQ(op.x1, Chart.left);
            EXPECT_DOUBLE_EQ(op.x2, c.end);
            EXPECT_EQ(op.width, 1);
        }
    }
    // No length, no bar; and a missing centile draws nothing either.
    EXPECT_TRUE(barLines(0).isEmpty());
    EXPECT_TRUE(barLines(std::nullopt).isEmpty());
}

TEST(CentilBar, ShadingIsDarkAtTheEdgesAndBrightestInTheMiddle)
{
    struct Case {
        int escala;
        double top; // with table top 0 and lines 200 twips apart
        double height;
        ColorValue middle; // brightest colour, on the middle line
    };
    for (const Case c : {Case{1, 600, 400, RGB(0, 255, 0)}, Case{2, 1220, 320, RGB(0, 0, 204)},
                         Case{5, 2420, 320, RGB(0, 0, 204)}, Case{7, 3420, 320, RGB(204, 0, 0)}}) {
        SCOPED_TRACE(c.escala);
        const QList<DrawOp> lines = barLines(80, c.escala);
        double top = 1e9, bottom = -1e9;
        for (const DrawOp &op : lines) {
            top = std::min(top, op.y1);
            bottom = std::max(bottom, op.y1);
        }
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.top + c.height);
        // First the top edge and its mirror, both black.
        EXPECT_EQ(lines[0].y1, c.top);
        EXPECT_EQ(lines[0].colour, Black);
        EXPECT_EQ(lines[1].y1, c.top + c.height);
        EXPECT_EQ(lines[1].colour, Black);
        // The last pair meets in the middle at the brightest colour.
        EXPECT_EQ(lines.last().y1, c.top + c.height / 2);
        EXPECT_EQ(lines.last().colour, c.middle);
    }
}

TEST(CentilBar, ColourComponentsRoundHalfToEven)
{
    // 255 * t / 510 gives 0.5, 1, 1.5, 2, 2.5 ...: ties go to the even number.
    const BarShading shading{0, 5, 510, ShadeChannel::Green};
    EXPECT_EQ(shadeColour(shading, 1), RGB(0, 0, 0));
    EXPECT_EQ(shadeColour(shading, 3), RGB(0, 2, 0));
    EXPECT_EQ(shadeColour(shading, 5), RGB(0, 2, 0));
    EXPECT_EQ(shadeColour(shading, 7), RGB(0, 4, 0));
}

struct DropCase {
    const char *name;
    AgeCentils centils;
    std::vector<int> dropColumns; // age columns (0 = age 3) with a drop line
};

class AgeChartDrops : public ::testing::TestWithParam<DropCase> {};

TEST_P(AgeChartDrops, ThinLineWhereTheCurveFallsBelowTheMedian)
{
    const DropCase &c = GetParam();
    const TwipsBox chart{100, 200, 1400, 1000};
    RecordingSurface s;
    drawAgeChartCurve(s, chart, c.centils, RGB(255, 255, 0), RGB(255, 0, 255));
    std::vector<double> drops;
    for (const DrawOp &op : s.ops(Kind::Line))
        if (op.width == 1 && isVertical(op)) {
            EXPECT_EQ(op.y2, chart.bottom());
            drops.push_back(op.x1);
        }
    std::vector<double> expected;
    for (int column : c.dropColumns)
        expected.push_back(ageChartPoint(chart, column, 0).x());
    EXPECT_EQ(drops, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AgeChartDrops,
    ::testing::Values(
        DropCase{"Never", {50, 99, 95, 90, 80, 70, 60, 55, 51, 50, 50, 60, 70, 80, 90}, {}},
        DropCase{"RisesThroughTheMedian",
                 {50, 10, 20, 30, 40, 49, 50, 60, 70, 80, 90, 95, 99, 99, 99},
                 {}},
        DropCase{"OnceAtAgeNine", {50, 90, 80, 70, 60, 55, 52, 50, 40, 30, 20, 15, 10, 5, 1}, {6}},
        DropCase{"Twice", {50, 70, 60, 40, 55, 45, 50, 50, 50, 50, 50, 50, 50, 50, 50}, {1, 3}},
        DropCase{"NotAcrossAMissingAge",
                 {50, 70, 60, std::nullopt, 40, 45, 50, 50, 50, 50, 50, 50, 50, 50, 50},
                 {}}),
    [](const auto &paramInfo) { return std::string(paramInfo.param.name); });

TEST(AgeChart, MissingPointsBreakTheCurveAndThePopulationLineNeedsItsCentil)
{
    const TwipsBox chart{100, 200, 1400, 1000};
    AgeCentils centils{std::nullopt, 10, std::nullopt, 20, 30, 40, 50, 60,
                       70,           80, 90,           95, 99, 99, 99};
    RecordingSurface s;
    drawAgeChartCurve(s, chart, centils, RGB(0, 255, 0), RGB(255, 0, 255));
    const QList<DrawOp> lines = s.ops(Kind::Line);
    // 13 segments less the two touching the missing age 4; no population line.
    EXPECT_EQ(lines.size(), 11);
    for (const DrawOp &op : lines) {
        EXPECT_EQ(op.width, 3);
        EXPECT_NE(op.colour, RGB(255, 0, 255));
    }
    // A segment joins the centiles of neighbouring ages, 0 at the bottom.
    EXPECT_EQ(lines[0].x1, ageChartPoint(chart, 2, 0).x());
    EXPECT_EQ(lines[0].y1, chart.bottom() - 0.2 * chart.height);

    centils[0] = 25;
    s.clearOps();
    drawAgeChartCurve(s, chart, centils, RGB(0, 255, 0), RGB(255, 0, 255));
    const DrawOp population = s.ops(Kind::Line).last();
    EXPECT_EQ(population.colour, RGB(255, 0, 255));
    EXPECT_EQ(population.x1, chart.left);
    EXPECT_EQ(population.x2, chart.right());
    EXPECT_EQ(population.y1, chart.bottom() - 250);
}

TEST(ResultsSheet, TableShowsFiguresAsTextWithDashesForMissingOnes)
{
    RecordingSurface s;
    drawSheet(s, sampleInput());
    const QStringList texts = s.texts();
    EXPECT_EQ(texts[0], "Nom: Anna Puig");
    // The stored age, not the norm age.
    EXPECT_EQ(texts[1], "Edat d'avaluació: 19 anys (any de naixement: 2007)");
    for (const char *t :
         {"Escales", "Punt. directa", "Punt. CENTIL", "Punt. Z", "TOTAL TAVEX",
          "Habilitats socials i comunicatives", "Gravetat dels Problemes de conducta",
          "Centils corresponents a la puntuació directa en cada edat", "Hab. Vida Comunitària"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // Z zero-filled, centiles and direct scores plain, "—" for what is missing.
    for (const char *t : {".500", "1.250", "-2", "-.250", "1.235", "37.5", "150"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(texts.count(QStringLiteral("—")), 2);
    // The 21 figures are bold, and so is the heading of the small charts.
    QStringList bold;
    for (const DrawOp &op : s.ops(Kind::Text))
        if (op.font.Bold)
            bold << op.text;
    EXPECT_EQ(bold.size(), 22);
    EXPECT_TRUE(bold.contains(".500"));
    EXPECT_FALSE(bold.contains("Punt. Z"));
}

TEST(ResultsSheet, BarsOfZeroAndHundredAndMissingCentils)
{
    RecordingSurface s;
    drawSheet(s, sampleInput());
    // The centile chart's frame is the last box drawn before its label 25.
    const QList<DrawOp> ops = s.ops();
    qsizetype firstLabel = 0;
    while (!(ops[firstLabel].kind == Kind::Text && ops[firstLabel].text == "25"))
        ++firstLabel;
    qsizetype frameAt = firstLabel;
    while (ops[frameAt].kind != Kind::Box)
        --frameAt;
    const DrawOp frame = ops[frameAt];

    // Bar lines: one twip wide and horizontal, from the frame's left edge.
    QSet<double> greenEnds, blueEnds, redEnds;
    for (const DrawOp &op : ops) {
        if (op.kind != Kind::Line || op.width != 1 || !isHorizontal(op) || op.colour == Black
            || op.colour == White)
            continue;
        EXPECT_EQ(op.x1, frame.x1);
        if (greenOf(op.colour) > 0)
            greenEnds << op.x2;
        if (blueOf(op.colour) > 0)
            blueEnds << op.x2;
        if (redOf(op.colour) > 0)
            redEnds << op.x2;
    }
    const double width = frame.x2 - frame.x1;
    // TOTAL at centile 50 reaches the middle.
    EXPECT_EQ(greenEnds, QSet<double>{frame.x1 + 50 * width / 100});
    // HM at 100 reaches the right edge, HVP and HVC their centiles; HS at 0
    // has no bar.
    EXPECT_EQ(blueEnds,
              (QSet<double>{frame.x2, frame.x1 + 37.5 * width / 100, frame.x1 + 80 * width / 100}));
    // PCF at 95; PCG has no centile and no bar.
    EXPECT_EQ(redEnds, QSet<double>{frame.x1 + 95 * width / 100});
}

TEST(ResultsSheet, NameBoxesAndTheClickRule)
{
    RecordingSurface s;
    const ZonesEscala zones = drawSheet(s, sampleInput());
    // The name boxes are the light yellow filled boxes, in scale order.
    QList<DrawOp> boxes;
    for (const DrawOp &op : s.ops(Kind::FilledBox))
        if (op.colour == RGB(255, 255, 192))
            boxes << op;
    ASSERT_EQ(boxes.size(), 7);
    for (int scale = 1; scale <= 7; ++scale) {
        const ZonaEscala &z = zones[std::size_t(scale)];
        const DrawOp &box = boxes[scale - 1];
        EXPECT_EQ(z, (ZonaEscala{int(box.x1), int(box.x2), int(box.y1), int(box.y2)})) << scale;
        EXPECT_EQ(z.left, zones[1].left);
        EXPECT_EQ(z.right, zones[1].right);
    }
    const ZonaEscala hm = zones[2];
    struct Click {
        double x, y;
        int before; // scale chosen before the click
        int opens;
    };
    for (const Click c : {Click{double(hm.left), double(hm.top), 0, 2},   // corner counts
                          Click{double(hm.right), hm.bottom - 2.0, 5, 2}, // so does the right edge
                          Click{hm.left - 0.5, double(hm.top), 0, 0},     // outside, nothing chosen
                          Click{hm.left - 0.5, double(hm.top), 5, 5},     // outside: the last one
                          Click{double(zones[7].left + 10), zones[7].bottom + 0.5, 3, 3}}) {
        EXPECT_EQ(escalaPerObrir(zones, c.x, c.y, c.before), c.opens) << c.x << "," << c.y;
    }
    // PCF's box ends where PCG's begins: the shared line is PCG's top
    // outline, drawn last, and opens PCG; just above it is PCF.
    ASSERT_GE(zones[6].bottom, zones[7].top);
    EXPECT_EQ(escalaAlPunt(zones, zones[7].left + 1, zones[7].top), 7);
    EXPECT_EQ(escalaAlPunt(zones, zones[7].left + 1, zones[7].top - 1), 6);
    EXPECT_EQ(escalaAlPunt(zones, zones[7].right + 1, zones[7].bottom), 0);
    // A click on the pixel of a drawn left or top outline, up to one pixel
    // (15 twips) before the box's first whole twip, opens that box.
    for (int scale = 1; scale <= 7; ++scale) {
        const ZonaEscala &z = zones[std::size_t(scale)];
        EXPECT_EQ(escalaPerObrir(zones, z.left - 14.9, z.top + 100, 4, 15), scale) << scale;
        EXPECT_EQ(escalaPerObrir(zones, z.left + 100, z.top - 14.9, 4, 15), scale) << scale;
    }
    EXPECT_EQ(escalaPerObrir(zones, hm.left - 16, hm.top + 100, 4, 15), 4);
}

TEST(ResultsSheet, LeavesTheSurfaceAsItFoundIt)
{
    RecordingSurface s;
    drawSheet(s, sampleInput());
    EXPECT_EQ(s.Font.Size, ResultatsFontSize);
    EXPECT_FALSE(s.Font.Bold);
    EXPECT_EQ(s.DrawWidth, 1);
    EXPECT_EQ(s.ForeColor, White);
    EXPECT_EQ(s.ops().first().kind, Kind::Clear);
    EXPECT_EQ(s.ops().first().colour, RGB(64, 0, 64));
}

TEST(ResultsDescription, HeadingNoticesThenOneLinePerScaleThenTheSmallCharts)
{
    const QString expected = QString::fromUtf8(
        "Nom: Anna Puig\n"
        "Edat d'avaluació: 19 anys (any de naixement: 2007)\n"
        "Atenció: 1 ítem sense resposta (HM 0, HS 0, HVP 0, HVC 1, PC 0); compten com a 0.\n"
        "TOTAL TAVEX: Punt. directa 150; Punt. CENTIL 50; Punt. Z 0,500\n"
        "Habilitats Motores: Punt. directa 40; Punt. CENTIL 100; Punt. Z 1,250\n"
        "Habilitats socials i comunicatives: Punt. directa 35; Punt. CENTIL 0; Punt. Z -2\n"
        "Habilitats per a la vida personal: Punt. directa 38; Punt. CENTIL 37,5; Punt. Z -0,250\n"
        "Habilitats per a la vida comunitària: Punt. directa 37; Punt. CENTIL 80; Punt. Z 1,235\n"
        "Freqüència de Problemes de conducta: Punt. directa 12; Punt. CENTIL 95; Punt. Z 2\n"
        "Gravetat dels Problemes de conducta: Punt. directa 9; Punt. CENTIL —; Punt. Z —\n"
        "Centils corresponents a la puntuació directa en cada edat\n"
        "TOTAL TAVEX: població 50; 3: 99; 4: 95; 5: 90; 6: 80; 7: 70; 8: 60; 9: 55; 10: 40; "
        "11: 30; 12: 20; 13: 15; 14: 10; 15: 5; 16: 1\n"
        "Hab. Motores: població 60; 3: 99; 4: 99; 5: 99; 6: 99; 7: 99; 8: 99; 9: 99; 10: 99; "
        "11: 99; 12: 99; 13: 99; 14: 99; 15: 99; 16: 99\n"
        "Hab. Socials i Com.: població —; 3: 70; 4: 60; 5: 40; 6: 55; 7: 45; 8: 50; 9: 50; "
        "10: 50; 11: 50; 12: 50; 13: 50; 14: 50; 15: 50; 16: 50\n"
        "Hab. Vida Personal: població 10; 3: 10; 4: —; 5: 20; 6: 30; 7: 40; 8: 50; 9: 60; "
        "10: 70; 11: 80; 12: 90; 13: 95; 14: 99; 15: 99; 16: 99\n"
        "Hab. Vida Comunitària: població 0; 3: 0; 4: 0; 5: 0; 6: 0; 7: 0; 8: 0; 9: 0; 10: 0; "
        "11: 0; 12: 0; 13: 0; 14: 0; 15: 0; 16: 0");
    BlankCounts oneBlank;
    oneBlank.perBlock[3] = 1;
    EXPECT_EQ(descripcioResultats({QStringLiteral("Anna Puig"), 19, 2007},
                                  {{blanksNotice(oneBlank), false}}, samplePuntuacions(),
                                  sampleCentilsPerEdat()),
              expected);
}

TEST(SheetRows, EachLineTheEyeReadsWithItsTextAndPlace)
{
    RecordingSurface s;
    prepareResultatsSurface(s);
    DadesResultats input = sampleInput();
    input.notices = {{QStringLiteral("Cas no desat"), true}};
    SheetBoxes boxes;
    const ZonesEscala zones = DibuixaResultats(s, input, &boxes);
    const std::vector<SheetRow> rows = sheetRows(input, boxes);

    // Heading, notice, seven scales, the charts' title, five charts.
    ASSERT_EQ(rows.size(), 2u + 1 + 7 + 1 + 5);
    EXPECT_EQ(rows[0].text, "Nom: Anna Puig");
    EXPECT_EQ(rows[2].text, "Cas no desat");
    EXPECT_EQ(rows[4].text, QString::fromUtf8("Habilitats Motores: Punt. directa 40; Punt. "
                                              "CENTIL 100; Punt. Z 1,250"));
    EXPECT_EQ(rows[7].text, QString::fromUtf8("Habilitats per a la vida comunitària: Punt. "
                                              "directa 37; Punt. CENTIL 80; Punt. Z 1,235"));
    EXPECT_EQ(rows[10].text, QString::fromUtf8("Centils corresponents a la puntuació directa en "
                                               "cada edat"));
    EXPECT_TRUE(rows[11].text.startsWith(QStringLiteral("TOTAL TAVEX: població 50; 3: 99;")));
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].escala, i >= 3 && i < 10 ? int(i) - 2 : 0) << i;

    // Every line lies on the sheet, in the order the eye reads: down the
    // page, and the small charts side by side from the left.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const TwipsBox &b = rows[i].box;
        EXPECT_GT(b.width, 0);
        EXPECT_GT(b.height, 0);
        EXPECT_GE(b.left, 0);
        EXPECT_LE(b.right(), s.ScaleWidth());
        EXPECT_LE(b.bottom(), s.ScaleHeight());
        if (i > 0 && i < 12) {
            EXPECT_GT(b.top, rows[i - 1].box.top);
        }
        if (i > 11) {
            EXPECT_EQ(b.top, rows[11].box.top);
            EXPECT_GT(b.left, rows[i - 1].box.right());
        }
    }
    // A scale's line is its name box drawn out across its bar.
    for (int scale = 1; scale <= 7; ++scale) {
        const ZonaEscala &z = zones[std::size_t(scale)];
        const TwipsBox &b = rows[std::size_t(scale + 2)].box;
        EXPECT_EQ(b.left, z.left);
        EXPECT_EQ(b.top, z.top);
        EXPECT_EQ(b.bottom(), z.bottom);
        EXPECT_GT(b.right(), z.right + 3000);
    }
}

TEST(SheetRows, FiguresNotGivenReadAsTheSheetShowsThem)
{
    RecordingSurface s;
    prepareResultatsSurface(s);
    const DadesResultats input{{QStringLiteral("Anna Puig"), std::nullopt, std::nullopt}};
    SheetBoxes boxes;
    DibuixaResultats(s, input, &boxes);
    const std::vector<SheetRow> rows = sheetRows(input, boxes);
    ASSERT_EQ(rows.size(), 2u + 7 + 1 + 5);
    EXPECT_EQ(rows[1].text, QString::fromUtf8("Edat d'avaluació: — (any de naixement: )"));
    EXPECT_EQ(rows[2].text,
              QString::fromUtf8("TOTAL TAVEX: Punt. directa —; Punt. CENTIL —; Punt. Z —"));
    EXPECT_EQ(rows[10].text.left(40),
              QString::fromUtf8("TOTAL TAVEX: població —; 3: —; 4: —; 5: "));
    for (const SheetRow &row : rows)
        EXPECT_FALSE(row.text.contains(QRegularExpression(QStringLiteral("\\b0\\b"))))
            << row.text.toStdString();
}
