/*
 * Draws the parts shared by the sheet's charts: the centile axis with its shaded bars, and the
 * small centile-by-age charts. barShadingOf places and colours a scale's bar from the table's
 * geometry, and shadeColour gives the colour of each of its lines. drawCentilBar then draws the
 * bar over the axis that drawCentilAxis framed. drawAgeChartFrame and drawAgeChartCurve use the
 * same column centres as ageChartPoint, so ticks, labels and curve points line up.
 */
#include "results/ResultsCharts.h"

#include "base/drawing/LineRuns.h"
#include "scoring/WholeNumbers.h"

namespace tavex::results {

using drawing::ColorValue;
using drawing::Surface;

namespace {

// Prints `text` centred on x with its top at y.
void printCentred(Surface &surface, const QString &text, double x, double y)
{
    surface.CurrentX = x - surface.TextWidth(text) / 2;
    surface.CurrentY = y;
    surface.Print(text);
}

} // namespace

void drawCentilAxis(Surface &surface, const TwipsBox &chart, double lineHeight)
{
    surface.Line(chart.left, chart.top, chart.right(), chart.bottom(), drawing::LineMode::Box);
    for (int i = 0; i <= 10; ++i) {
        // With width 5000, ticks fall every 500 twips and the labelled quarter lines every 1250.
        const double x = chart.left + i * chart.width / 10;
        surface.Line(x, chart.top, x, chart.top - 50);
        surface.Line(x, chart.bottom(), x, chart.bottom() + 50);
    }
    for (int i = 0; i <= 4; ++i) {
        const double x = chart.left + i * chart.width / 4;
        const QString label = QString::number(25 * i);
        printCentred(surface, label, x, chart.top - 100 - 1.5 * lineHeight);
        printCentred(surface, label, x, chart.bottom() + 100 + 0.5 * lineHeight);
        surface.Line(x, chart.top - 100, x, chart.bottom() + 100);
    }
}

BarShading barShadingOf(int escala, double tableTop, double lineHeight)
{
    BarShading shading;
    shading.colourUnit = lineHeight;
    if (escala == norms::scale::TOTAL) {
        // TOTAL starts at row 3, and with halfHeight one line it covers rows 3 to 5 at full
        // brightness.
        shading.top = wholeNumber(tableTop + 3 * lineHeight);
        shading.halfHeight = lineHeight;
        shading.channel = ShadeChannel::Green;
        return shading;
    }
    const bool adaptive = escala <= norms::scale::HVC;
    // Adaptive scales sit on rows 6, 8, 10, 12; problem behaviour on 15, 17.
    const double row = adaptive ? 2.0 * escala + 2 : 2.0 * escala + 3;
    // The bar runs from row + 0.1 to row + 1.7, which is 0.4 line short of the next bar. Its t
    // stops at 0.8 of colourUnit, so these bars peak near 204, not 255.
    shading.top = wholeNumber(tableTop + row * lineHeight + 0.1 * lineHeight);
    shading.halfHeight = 0.8 * lineHeight;
    shading.channel = adaptive ? ShadeChannel::Blue : ShadeChannel::Red;
    return shading;
}

ColorValue shadeColour(const BarShading &shading, double t)
{
    // For example, t 120 with unit 240 gives 127.5 before rounding.
    const int v = wholeInt(255 * t / shading.colourUnit);
    switch (shading.channel) {
    case ShadeChannel::Red: return drawing::RGB(v, 0, 0);
    case ShadeChannel::Green: return drawing::RGB(0, v, 0);
    case ShadeChannel::Blue: break;
    }
    return drawing::RGB(0, 0, v);
}

void drawCentilBar(Surface &surface, const TwipsBox &chart, const BarShading &shading,
                   std::optional<double> centil)
{
    if (!centil || *centil == 0)
        return;
    // Centile 50 on a 6000-twip chart ends 3000 twips right of the left edge.
    const double end = chart.left + *centil * chart.width / 100;
    std::vector<drawing::RunLine> lines;
    // Each t draws a line and its mirror, so both edges start dark, and at t = halfHeight both
    // lines land on the middle.
    for (double t = 0; t <= shading.halfHeight; t += 1) {
        const ColorValue colour = shadeColour(shading, t);
        lines.push_back({shading.top + t, colour});
        lines.push_back({shading.top + 2 * shading.halfHeight - t, colour});
    }
    drawing::drawLineRun(surface, drawing::RunDirection::Horizontal, chart.left, end, lines);
}

void drawAgeChartFrame(Surface &surface, const TwipsBox &chart, double lineHeight)
{
    surface.Line(chart.left, chart.top, chart.right(), chart.bottom(), drawing::LineMode::Box);
    for (int i = 0; i <= 10; ++i) {
        const double y = chart.top + i * chart.height / 10;
        surface.Line(chart.left - 50, y, chart.left, y);
        surface.Line(chart.right(), y, chart.right() + 50, y);
    }
    for (int i = 0; i <= 4; ++i) {
        const double y = chart.top + i * chart.height / 4;
        surface.Line(chart.left - 100, y, chart.right() + 100, y);
    }
    const double column = chart.width / norms::AgeCount;
    for (int a = 0; a < norms::AgeCount; ++a) {
        const double x = chart.left + column / 2 + a * column;
        surface.Line(x, chart.bottom(), x, chart.bottom() + 100);
        // Only odd columns get a label: every second age, starting with the second column.
        if (a % 2 == 1)
            printCentred(surface, QString::number(a + norms::FirstNormAge), x,
                         chart.bottom() + 100 + lineHeight / 2);
    }
}

QPointF ageChartPoint(const TwipsBox &chart, int column, double centil)
{
    const double step = chart.width / norms::AgeCount;
    // Centile 100 maps to the top edge and 0 to the bottom; column 0 is the centre of the first
    // column.
    return {chart.left + step / 2 + column * step, chart.bottom() - centil * chart.height / 100};
}

void drawAgeChartCurve(Surface &surface, const TwipsBox &chart, const AgeCentils &centils,
                       ColorValue colour, ColorValue populationColour)
{
    surface.DrawWidth = 3;
    for (int a = 0; a + 1 < norms::AgeCount; ++a) {
        // Column c reads centils[c + 1] because [0] holds the population.
        const std::optional<int> from = centils[std::size_t(a + 1)];
        const std::optional<int> to = centils[std::size_t(a + 2)];
        // A missing age at either end of a segment breaks the curve there.
        if (!from || !to)
            continue;
        const QPointF p = ageChartPoint(chart, a, *from);
        const QPointF q = ageChartPoint(chart, a + 1, *to);
        surface.Line(p.x(), p.y(), q.x(), q.y(), colour);
        // The thin drop line is drawn at width 1, then width 3 is restored for the next segment.
        if (*from > 49 && *to < 50) {
            surface.DrawWidth = 1;
            surface.Line(p.x(), p.y(), p.x(), chart.bottom(), colour);
            surface.DrawWidth = 3;
        }
    }
    if (const std::optional<int> population = centils[0]) {
        const double y = chart.bottom() - *population * chart.height / 100;
        surface.Line(chart.left, y, chart.right(), y, populationColour);
    }
}

} // namespace tavex::results
