/*
 * Draws the exceptionality profile and describes it for a screen reader. profileBarFactors turns
 * each type's prediction into an optional bar factor. drawProfile and descripcioPerfil both take
 * those factors, so the drawn bars and the spoken ones come from the same figures. drawProfile
 * lays the types over eleven horizontal bands and measures text on the surface, so
 * preparePerfilSurface's font should be set first. pronosticLabel gives the prognosis caption its
 * colour.
 */
#include "results/ProfileChart.h"

#include "base/drawing/LineRuns.h"
#include "results/FigureText.h"
#include "results/PredictionText.h"
#include "scoring/Prediction.h"
#include "scoring/WholeNumbers.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace tavex::results {

using drawing::ColorValue;
using drawing::RGB;
using drawing::Surface;

namespace {

// The five types use the odd bands 1, 3, 5, 7 and 9 of eleven, which leaves a blank band between
// bars and one above and below them.
constexpr int Bands = 11;

// Top of the band of type index t.
double bandTop(const TwipsBox &area, int t)
{
    // With height 4452, type 1 starts 4452/11 ≈ 404.7 twips down and type 5 at 9/11 of the height,
    // ≈ 3642.5.
    return area.top + area.height * (2 * t - 1) / Bands;
}

void drawBackground(Surface &surface, const TwipsBox &area, double quarter)
{
    const auto c = [](double v) { return wholeInt(v); };
    std::vector<drawing::RunLine> lines;
    // One vertical line per twip in each quarter, its colour moving linearly with i: white to red,
    // red to yellow, yellow to green, then green to white.
    for (double i = 0; i <= quarter; i += 1) {
        const double x = area.left + i;
        const double v = i * 255 / quarter;
        lines.push_back({x, RGB(255, c(255 - v), c(255 - v))});
        lines.push_back({x + quarter, RGB(255, c(v), 0)});
        lines.push_back({x + 2 * quarter, RGB(c(255 - v), 255, 0)});
        lines.push_back({x + 3 * quarter, RGB(c(v), 255, c(v))});
    }
    drawing::drawLineRun(surface, drawing::RunDirection::Vertical, area.top, area.bottom(), lines);
}

void drawBar(Surface &surface, const TwipsBox &area, double quarter, int t, float factor)
{
    const double centre = area.left + 2 * quarter;
    // Bars start at the centre mark, and a negative factor reaches left toward the positive side:
    // factor -1.5 with quarter 2000 ends 3000 twips left of centre.
    const double end = centre + factor * quarter;
    const double y0 = bandTop(area, t);
    const double half = area.height / (2 * Bands);
    std::vector<drawing::RunLine> lines;
    // The upper half of the band brightens from black to full blue and the lower half darkens
    // back, so the bar is brightest along its middle.
    for (double i = 0; i <= half; i += 1) {
        const double w = i * 255 / half;
        lines.push_back({y0 + i, RGB(0, 0, wholeInt(w))});
        lines.push_back({y0 + i + half, RGB(0, 0, wholeInt(255 - w))});
    }
    drawing::drawLineRun(surface, drawing::RunDirection::Horizontal, centre, end, lines);
}

// A reference index on a white box of the text's own size, centred on x and
// in the type's band.
void drawReference(Surface &surface, const TwipsBox &area, int t, double x, float value)
{
    const QString text = plainNumberText(value);
    const double w = surface.TextWidth(text);
    const double h = surface.TextHeight(text);
    const double left = x - w / 2;
    // Centres the box vertically in the type's band, whose height is area.height / Bands.
    const double top = bandTop(area, t) + (area.height / Bands - h) / 2;
    surface.Line(left, top, left + w, top + h, drawing::White, drawing::LineMode::FilledBox);
    surface.CurrentX = left;
    surface.CurrentY = top;
    surface.Print(text);
}

} // namespace

BarFactors profileBarFactors(const Prediccions &prediccions)
{
    BarFactors factors{};
    for (int t = 1; t <= norms::TypeCount; ++t)
        factors[std::size_t(t)] = barFactor(prediccions[std::size_t(t)]);
    return factors;
}

void drawProfile(Surface &surface, const TwipsBox &shape, const Prediccions &prediccions,
                 const BarFactors &factors, bool wholeTwipBarArea, bool colourBand)
{
    TwipsBox area = shape;
    // INT's caption sets the caption column's width, and each caption is right-aligned to that
    // column's right edge.
    const double captionWidth = surface.TextWidth(norms::typeCaption(norms::type::INT));
    for (int t = 1; t <= norms::TypeCount; ++t) {
        const QString caption = norms::typeCaption(t);
        surface.CurrentX = area.left + captionWidth - surface.TextWidth(caption);
        surface.CurrentY =
            bandTop(area, t) + (area.height / Bands - surface.TextHeight(caption)) / 2;
        surface.Print(caption);
    }

    // The bars' area starts right of the captions.
    area.left = area.left + captionWidth + 50;
    area.width = area.width - captionWidth - 50;
    // Rounding comes before the quarter is taken, so the quarter can still be fractional.
    if (wholeTwipBarArea) {
        area.left = wholeNumber(area.left);
        area.width = wholeNumber(area.width);
    }
    const double quarter = area.width / 4;
    if (colourBand)
        drawBackground(surface, area, quarter);
    for (int k = 0; k < 4; ++k)
        surface.Line(area.left + k * quarter, area.top, area.left + (k + 1) * quarter,
                     area.bottom(), drawing::Black, drawing::LineMode::Box);

    // Black for the reference labels on their white boxes; it is set back to white at the end.
    surface.ForeColor = drawing::Black;
    for (int t = 1; t <= norms::TypeCount; ++t) {
        const Prediccio &p = prediccions[std::size_t(t)];
        // A missing factor or one of exactly 0 draws no bar.
        if (const std::optional<float> factor = factors[std::size_t(t)]; factor && *factor != 0)
            drawBar(surface, area, quarter, t, *factor);
        // The positive reference goes on the first quarter mark and the negative one on the third.
        if (p.refPositiva)
            drawReference(surface, area, t, area.left + quarter, *p.refPositiva);
        if (p.refNegativa)
            drawReference(surface, area, t, area.left + 3 * quarter, *p.refNegativa);
    }
    surface.ForeColor = drawing::White;
}

QString descripcioPerfil(const Prediccions &prediccions, const BarFactors &factors,
                         const std::vector<Notice> &notices)
{
    QStringList lines;
    for (const Notice &notice : notices)
        lines << notice.text;
    for (int t = 1; t <= norms::TypeCount; ++t) {
        const Prediccio &p = prediccions[std::size_t(t)];
        const std::optional<float> &factor = factors[std::size_t(t)];
        QString line = norms::typeCaption(t) + QStringLiteral(": ");
        // A factor of 0 is still spoken as a bar. Without a factor, the reason is added only when
        // sense is not Cap.
        if (factor)
            line += QStringLiteral("barra ") + spokenFigure(figureText(double(*factor)));
        else if (p.sense != SensePrediccio::Cap)
            line += QStringLiteral("sense barra (") + noCalculableText(p.sense) + u')';
        else
            line += QStringLiteral("sense barra");
        if (p.refPositiva)
            line += QStringLiteral("; referència positiva ")
                    + spokenFigure(plainNumberText(*p.refPositiva));
        if (p.refNegativa)
            line += QStringLiteral("; referència negativa ")
                    + spokenFigure(plainNumberText(*p.refNegativa));
        lines << line;
    }
    return lines.join(u'\n');
}

void preparePerfilSurface(Surface &surface, double fontSize)
{
    surface.BackColor = PerfilBackColor;
    surface.ForeColor = drawing::White;
    surface.Font = {QStringLiteral("Arial"), fontSize, true};
    surface.DrawWidth = 1;
}

PronosticLabel pronosticLabel(const Prediccio &prediccio)
{
    const QString text = pronosticText(prediccio);
    // Only the exact text "POSITIU" turns yellow, so the colour follows whatever pronosticText
    // returns.
    return {text, text == QStringLiteral("POSITIU") ? RGB(255, 255, 0) : drawing::White};
}

} // namespace tavex::results
