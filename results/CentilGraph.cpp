/*
 * Draws the centile graph panel: the case heading, a line of notices at the foot, the scale's
 * title over each graph and two distribution graphs, own age then population. DibuixaGrafics
 * drives the drawing. Each graph gets a plot box from graficsPlotBox, measured at 0.8 of the
 * panel's font. It then draws the box and axes, the rise of the centile per direct score, the
 * case's score line and a normal curve. ForeColor, Font and DrawWidth live on the shared surface,
 * so each step sets what it needs, and several put back what they found. GraficsLayout gives the
 * two areas at design size or stretched.
 */
#include "results/CentilGraph.h"

#include "base/drawing/LineRuns.h"
#include "results/FigureText.h"
#include "scoring/WholeNumbers.h"

#include <QPointF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tavex::results {

using drawing::ColorValue;
using drawing::Surface;

namespace {

// The colour of the scale titles and of the normal curves on the panel.
constexpr ColorValue Yellow = drawing::RGB(255, 255, 0);

// 21 short ticks of 50 twips, one every twentieth of the height, and 5 long ticks of 100 twips,
// one every quarter. The long ticks are labelled 20, 15, 10, 5, 0 from top to bottom,
// right-aligned 150 twips left of the box and centred on their tick.
void drawYAxis(Surface &surface, const TwipsBox &plot)
{
    for (int i = 0; i <= 20; ++i) {
        const double y = plot.top + i * plot.height / 20;
        surface.Line(plot.left - 50, y, plot.left, y);
    }
    for (int i = 0; i <= 4; ++i) {
        const double y = plot.top + i * plot.height / 4;
        surface.Line(plot.left - 100, y, plot.left, y);
        const QString label = QString::number(20 - 5 * i);
        surface.CurrentX = plot.left - 150 - surface.TextWidth(label);
        surface.CurrentY = y - surface.TextHeight(label) / 2;
        surface.Print(label);
    }
}

// One 50-twip tick under the box for every direct score from 0 to maximDirecta. Every pasEtiquetes
// scores a 100-twip tick gets its number centred 150 twips below the bottom.
void drawXAxis(Surface &surface, const TwipsBox &plot, const GraphScale &scale)
{
    const double step = plot.width / scale.maximDirecta;
    for (int n = 0; n <= scale.maximDirecta; ++n) {
        const double x = plot.left + n * step;
        surface.Line(x, plot.bottom(), x, plot.bottom() + 50);
    }
    // A step of 0 or less would never advance n in the label loop, so labels are left out.
    if (scale.pasEtiquetes <= 0)
        return;
    for (int n = 0; n <= scale.maximDirecta; n += scale.pasEtiquetes) {
        const double x = plot.left + n * step;
        surface.Line(x, plot.bottom(), x, plot.bottom() + 100);
        const QString label = QString::number(n);
        surface.CurrentX = x - surface.TextWidth(label) / 2;
        surface.CurrentY = plot.bottom() + 150;
        surface.Print(label);
    }
}

void drawIncrements(Surface &surface, const TwipsBox &plot, const GraphScale &scale,
                    const std::vector<int> &increments)
{
    // Index n lies at n / maximDirecta of the width, and its value rises from the bottom at height
    // / 20 per unit. With a height of 2000, increments[n] = 5 lies 500 twips above the bottom.
    const auto point = [&](std::size_t n) {
        return QPointF(plot.left + double(n) * plot.width / scale.maximDirecta,
                       plot.bottom() - increments[n] * plot.height / 20);
    };
    surface.DrawWidth = 3;
    // One segment joins each pair of neighbouring scores, so fewer than two values draw nothing;
    // DrawWidth stays 3 for the caller to reset.
    for (std::size_t i = 1; i < increments.size(); ++i) {
        const QPointF p = point(i - 1);
        const QPointF q = point(i);
        surface.Line(p.x(), p.y(), q.x(), q.y(), scale.colorEscala);
    }
}

// peak * e^(-(x - m)^2 a) for x = first, first + 1, ... (count values).
// One exp per twip took most of the graph's drawing time: neighbouring values
// differ by a factor that itself changes by a constant factor, so most
// values take two multiplications, and a fresh exp every 64 twips (and
// wherever the factors leave the number range) keeps the error near the
// last digits.
std::vector<double> gaussianRun(double first, std::size_t count, double m, double a, double peak)
{
    // value(x + 1) / value(x) is exp(-(2(x - m) + 1) a), and each next ratio is the previous one
    // times exp(-2a).
    const double factorStep = std::exp(-2 * a);
    std::vector<double> values;
    values.reserve(count);
    double value = 0;
    double factor = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = first + double(i);
        // A fresh exp is taken every 64th value, after the value underflows to 0 (multiplying
        // would keep it 0 for good), or once the factor or value overflows.
        if (i % 64 == 0 || value == 0 || !std::isfinite(factor) || !std::isfinite(value)) {
            value = peak * std::exp(-(x - m) * (x - m) * a);
            factor = std::exp(-(2 * (x - m) + 1) * a);
        } else {
            value *= factor;
            factor *= factorStep;
        }
        values.push_back(value);
    }
    return values;
}

} // namespace

// TOTAL is labelled every 10 in green; scales up to HVC are blue and the rest red, labelled every
// 5. The axis always ends at the scale's largest direct score in the norms.
GraphScale graficsScale(int escala)
{
    constexpr ColorValue Green = drawing::RGB(0, 255, 0);
    constexpr ColorValue Blue = drawing::RGB(0, 0, 255);
    constexpr ColorValue Red = drawing::RGB(255, 0, 0);
    const int maxim = norms::scaleAt(escala).largestDirect;
    if (escala == norms::scale::TOTAL)
        return {maxim, 10, Green};
    return {maxim, 5, escala <= norms::scale::HVC ? Blue : Red};
}

void drawNormalCurve(Surface &surface, const TwipsBox &plot, const GraphScale &scale,
                     const Distribucio &distribucio, ColorValue colour)
{
    // Without a mean, or with a deviation that is missing, zero or negative, there is no curve to
    // draw and the surface is left untouched.
    if (!distribucio.mitjana || !distribucio.desvia || *distribucio.desvia <= 0)
        return;
    // Mean and deviation go from direct-score units to twips on the x axis. A mean of 20 on a
    // 40-point axis 8000 twips wide lies 4000 twips from the left, and a deviation of 5 becomes
    // 1000 twips.
    const double m = plot.left + *distribucio.mitjana * plot.width / scale.maximDirecta;
    const double s = *distribucio.desvia * plot.width / scale.maximDirecta;
    // 2.7183 ^ v as exp(v ln 2.7183): the same curve, and pow is slow.
    const double a = std::log(2.7183) / (2 * s * s);
    // peak cancels in curveY, which divides every value by the highest; it only sets the magnitude
    // the run is computed at.
    const double peak = 10000 / (s * std::sqrt(6.2832));
    const auto f = [&](double x) { return peak * std::exp(-(x - m) * (x - m) * a); };
    // One value per twip from the left edge through the right: a width of 8000 gives 8001 values.
    // A width below 0 still gives one, so max_element below always has an element.
    const std::vector<double> values =
        gaussianRun(plot.left, std::size_t(std::max(0.0, std::floor(plot.width)) + 1), m, a, peak);
    const double highest = *std::max_element(values.begin(), values.end());
    // A mean far outside the box leaves nothing to scale the curve by.
    if (!(highest > 0) || !std::isfinite(highest))
        return;
    // The highest dot stands at k of the box height: a deviation of 5 on a 40-point axis gives k =
    // 0.875.
    const double k = 1 - *distribucio.desvia / scale.maximDirecta;
    const auto curveY = [&](double value) {
        return plot.bottom() - value * plot.height * k / highest;
    };

    surface.DrawWidth = 2;
    std::vector<QPointF> dots;
    dots.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        dots.emplace_back(plot.left + double(i), curveY(values[i]));
    drawing::drawDotRun(surface, dots, colour);

    surface.DrawWidth = 1;
    // A line that falls on an edge counts as inside, though the arithmetic
    // that places it may leave it a hair outside.
    constexpr double Hair = 1e-6;
    // Five drop lines, at the mean and at one and two deviations either side. Each takes its
    // height from the exact formula f rather than from the run of values.
    for (int j = -2; j <= 2; ++j) {
        const double x = m + j * s;
        if (plot.left - Hair <= x && x <= plot.right() + Hair) {
            const double inside = std::clamp(x, plot.left, plot.right());
            surface.Line(inside, curveY(f(inside)), inside, plot.bottom(), colour);
        }
    }
}

void drawDistributionGraph(Surface &surface, const TwipsBox &plot, const GraphScale &scale,
                           const Distribucio &distribucio, std::optional<double> directa,
                           ColorValue normalColour)
{
    // The box is drawn first, so the axes, increments and curve lie over it.
    surface.Line(plot.left, plot.top, plot.right(), plot.bottom(), drawing::LineMode::Box);
    drawYAxis(surface, plot);
    drawXAxis(surface, plot, scale);
    drawIncrements(surface, plot, scale, distribucio.increments);

    surface.DrawWidth = 1;
    if (directa) {
        // A score beyond the last norm row stands on the box's right edge,
        // and the graph says so beside it.
        const bool beyond = isBeyondScale(scale, *directa);
        // A negative score is drawn at 0. A score of 45 on a 40-point axis is drawn on the right
        // edge, with "45: fora de l'escala" beside it.
        const double shown = beyond ? scale.maximDirecta : std::max(0.0, *directa);
        const double x = plot.left + shown * plot.width / scale.maximDirecta;
        surface.Line(x, plot.top, x, plot.bottom(), scale.colorEscala);
        if (beyond) {
            const QString text = beyondScaleText(*directa);
            // The label borrows the scale's colour, and ForeColor is put back so the axes of the
            // next graph keep the surface's colour.
            const drawing::ColorValue fore = surface.ForeColor;
            surface.ForeColor = scale.colorEscala;
            surface.CurrentX = plot.right() - 60 - surface.TextWidth(text);
            surface.CurrentY = plot.top + 30;
            surface.Print(text);
            surface.ForeColor = fore;
        }
    }
    // The curve is drawn last, over the score line and the increments.
    drawNormalCurve(surface, plot, scale, distribucio, normalColour);
    // DrawWidth ends at 1 whether drawNormalCurve returned early or drew.
    surface.DrawWidth = 1;
}

bool isBeyondScale(const GraphScale &scale, double directa)
{
    // A score equal to maximDirecta lies on the axis, not beyond it.
    return directa > scale.maximDirecta;
}

QString beyondScaleText(double directa)
{
    return figureText(directa) + QStringLiteral(": fora de l'escala");
}

void prepareGraficsSurface(Surface &surface, double fontSize)
{
    surface.BackColor = GraficsBackColor;
    surface.ForeColor = drawing::White;
    surface.Font = {QStringLiteral("Arial"), fontSize, false};
    surface.DrawWidth = 1;
}

GraficsLayout GraficsLayout::design()
{
    GraficsLayout layout;
    // Both areas have the same size; the second lies 3120 twips below the first.
    layout.areas = {TwipsBox{240, 1320, 8772, 2652}, TwipsBox{240, 4440, 8772, 2652}};
    // Each title's bottom lies 108 twips above the top of its area.
    layout.titleBottoms = {960 + 252, 4080 + 252};
    return layout;
}

// Left and width stretch by fx, top, height and title bottoms by fy.
GraficsLayout GraficsLayout::scaled(double fx, double fy) const
{
    GraficsLayout layout = *this;
    for (TwipsBox &area : layout.areas)
        area = {area.left * fx, area.top * fy, area.width * fx, area.height * fy};
    for (double &bottom : layout.titleBottoms)
        bottom *= fy;
    return layout;
}

TwipsBox graficsPlotBox(const Surface &surface, const TwipsBox &area, double lineHeight)
{
    // The width keeps the area's left offset free at the right as well.
    TwipsBox plot;
    // With the area at left 240 and 8772 wide, and "100" 300 wide, the box starts at 640 and is
    // 8132 wide. That leaves 240 twips free at the right, before wholeNumber is applied.
    plot.top = wholeNumber(area.top);
    // Under the box stay 100 twips plus one and a half label lines for the x labels.
    plot.height = wholeNumber(area.height - 100 - 1.5 * lineHeight);
    plot.left = wholeNumber(area.left + 100 + surface.TextWidth(QStringLiteral("100")));
    plot.width = wholeNumber(area.width - plot.left);
    return plot;
}

void DibuixaGrafics(Surface &surface, const DadesGrafics &input, const GraficsLayout &layout)
{
    // The heading is printed without notices; here the notices go on the foot line instead.
    printCaseHeading(surface, input.heading);
    {
        // The notices on one line under the second graph.
        const double fontSize = surface.Font.Size;
        surface.Font.Size = 0.8 * fontSize;
        const double margin = surface.ScaleWidth() / 50;
        // The notice line sits on the surface's last line, or at the second area's bottom if that
        // lies lower.
        const double top =
            std::max(layout.areas[1].bottom(), surface.ScaleHeight() - surface.TextHeight());
        printNoticeLine(surface, input.notices, margin, top, surface.ScaleWidth() - 2 * margin);
        surface.Font.Size = fontSize;
    }
    // With no valid scale, only the heading and the notice line are drawn.
    if (input.escala < 1 || input.escala > norms::ScaleCount)
        return;

    const QString title = norms::scaleCaption(input.escala);
    surface.ForeColor = Yellow;
    surface.Font.Bold = true;
    for (std::size_t g = 0; g < 2; ++g) {
        // Each title is right-aligned to its area's right edge, with its bottom on that area's
        // title bottom.
        surface.CurrentX = layout.areas[g].right() - surface.TextWidth(title);
        surface.CurrentY = layout.titleBottoms[g] - surface.TextHeight(title);
        surface.Print(title);
    }
    surface.Font.Bold = false;
    surface.ForeColor = drawing::White;

    const double fontSize = surface.Font.Size;
    surface.Font.Size = 0.8 * fontSize;
    // The label line height at the reduced font sizes both plot boxes.
    const double th = surface.TextHeight();
    const GraphScale scale = graficsScale(input.escala);
    const std::array<const Distribucio *, 2> graphs{&input.edat, &input.poblacio};
    for (std::size_t g = 0; g < 2; ++g)
        drawDistributionGraph(surface, graficsPlotBox(surface, layout.areas[g], th), scale,
                              *graphs[g], input.directa, Yellow);
    surface.Font.Size = fontSize;
    surface.AutoRedraw = false;
}

} // namespace tavex::results
