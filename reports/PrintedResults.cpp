/*
 * Draws the two printed results pages onto a drawing Surface, using the results panels' own
 * drawing procedures. drawResultsPage works out the shared Page quantities from the heading and
 * the text sizes, then runs the steps in a fixed order: score table, centile bars, age charts,
 * prediction table and profile. Each later block is placed from the value the step before it
 * returns. The steps share the Surface's pen position, colour, font and line width, and each one
 * sets the colour back to black when it ends. drawCentilGraphPage splits the page into seven
 * bands, each holding two distribution graphs.
 */
#include "reports/PrintedResults.h"

#include "base/drawing/Surface.h"
#include "results/CaseNotices.h"
#include "results/CentilGraph.h"
#include "results/FigureText.h"
#include "results/PredictionText.h"
#include "results/ProfileChart.h"
#include "results/ResultsCharts.h"
#include "results/ResultsSheet.h"
#include "scoring/Prediction.h"
#include "scoring/WholeNumbers.h"

namespace tavex::reports {

using drawing::ColorValue;
using drawing::LineMode;
using drawing::RGB;
using drawing::Surface;
using results::TwipsBox;
using scoring::wholeNumber;

namespace {

// Orange is used for the age-chart curves and CurveOrange for the distribution-graph curves; the
// two differ only in green (125 against 100).
constexpr ColorValue Green = RGB(0, 255, 0);
constexpr ColorValue Blue = RGB(0, 0, 255);
constexpr ColorValue Red = RGB(255, 0, 0);
constexpr ColorValue Orange = RGB(255, 125, 0);
constexpr ColorValue Magenta = RGB(255, 0, 255);
constexpr ColorValue CurveOrange = RGB(255, 100, 0);

// Sets the width of the name column (1.1 times its text width) and the right inset of every scale
// name (5% of its text width).
const QString WidestName = QStringLiteral("Freqüència de Problemes de conducta");

// Later steps read CurrentY after a print to find the next line, so text should be placed through
// this helper rather than by moving the pen by hand.
void printAt(Surface &surface, const QString &text, double x, double y)
{
    surface.CurrentX = x;
    surface.CurrentY = y;
    surface.Print(text);
}

// Centred in the span from `left`, `width` wide, with its top at y.
void printCentredIn(Surface &surface, const QString &text, double left, double width, double y)
{
    // For example, a span 1000 wide starting at 200, holding text 600 wide, prints the text at 200
    // + 200 = 400.
    printAt(surface, text, left + (width - surface.TextWidth(text)) / 2, y);
}

// The page's quantities that the steps share.
struct Page {
    double w = 0;  // ScaleWidth
    double m = 0;  // left margin and gap between blocks
    double y0 = 0; // the table's top line
    double l = 0;  // a line at 9 points
    double x0 = 0; // the name column
    // Width of the name column.
    double cw0 = 0;
    // Height of every cell: two lines.
    double ch = 0;
    double xc = 0; // the score columns
    // Width of each of the three score columns.
    double cw = 0;

    // Row k's top, passed through wholeNumber like the page's other positions; the heading cell
    // starts at row 0, y0.
    double rowTop(int k) const { return wholeNumber(y0 + k * l); }
};

void drawScoreTable(Surface &surface, const Page &pg, const scoring::Puntuacions &p)
{
    surface.ForeColor = drawing::Black;
    surface.Line(pg.x0, pg.y0, pg.x0 + pg.cw0, pg.y0 + pg.ch, Green, LineMode::Box);
    printCentredIn(surface, QStringLiteral("Escales"), pg.x0, pg.cw0, pg.y0 + pg.l / 2);
    // Scale names are right-aligned in their column, inset from its right edge by this amount.
    const double inset = 0.05 * surface.TextWidth(WidestName);
    for (const results::ResultsRow &r : results::ResultsRows) {
        const double y = pg.rowTop(r.row);
        surface.Line(pg.x0, y, pg.x0 + pg.cw0, y + pg.ch, Green, LineMode::Box);
        const QString name = results::nameInTable(r.escala);
        printAt(surface, name, pg.x0 + pg.cw0 - surface.TextWidth(name) - inset, y + pg.l / 2);
    }

    const std::array<QString, 3> headings{
        QStringLiteral("Punt. directa"), QStringLiteral("Punt. CENTIL"), QStringLiteral("Punt. Z")};
    // Headings of the direct score, centile and Z columns, boxed in blue.
    for (int j = 0; j < 3; ++j) {
        const double x = pg.xc + j * pg.cw;
        surface.Line(x, pg.y0, x + pg.cw, pg.y0 + pg.ch, Blue, LineMode::Box);
        printCentredIn(surface, headings[std::size_t(j)], x, pg.cw, pg.y0 + pg.l / 2);
    }

    for (int j = 0; j < 3; ++j) {
        // The direct scores print in black, and the centiles and Z scores in red.
        surface.ForeColor = j == 0 ? drawing::Black : Red;
        const double x = pg.xc + j * pg.cw;
        for (const results::ResultsRow &r : results::ResultsRows) {
            const double y = pg.rowTop(r.row);
            surface.Line(x, y, x + pg.cw, y + pg.ch, drawing::Black, LineMode::Box);
            surface.Font.Bold = true;
            // The text's top sits half a line into the row, so a single line is centred in the
            // two-line cell.
            printCentredIn(surface, results::scoreCellText(p, j, r.escala), x, pg.cw,
                           pg.y0 + (r.row + 0.5) * pg.l);
            surface.Font.Bold = false;
        }
    }
    // The colour is set back to black because the next step draws with whatever colour is left.
    surface.ForeColor = drawing::Black;
}

void drawCentilBars(Surface &surface, const Page &pg, const scoring::Puntuacions &p)
{
    TwipsBox chart;
    // The chart sits right of the three score columns, one gap m away, and runs to a right margin
    // of m.
    chart.left = wholeNumber(pg.xc + 3 * pg.cw + pg.m);
    // Its top is 2.5 lines below the table's top line and it is 17 lines tall.
    chart.top = wholeNumber(pg.y0 + 2.5 * pg.l);
    chart.height = wholeNumber(17 * pg.l);
    chart.width = wholeNumber(pg.w - pg.m - chart.left);
    results::drawCentilAxis(surface, chart, pg.l);
    for (const results::ResultsRow &r : results::ResultsRows)
        results::drawCentilBar(surface, chart, results::barShadingOf(r.escala, pg.y0, pg.l),
                               p.centil[std::size_t(r.escala)]);
}

// Returns where the prediction table starts.
double drawAgeCharts(Surface &surface, const Page &pg, const scoring::CentilsPerEdat &centils)
{
    surface.ForeColor = Green;
    surface.Font.Bold = true;
    // The title goes 21 lines below the table's top line; the rows below it are placed from
    // CurrentY after it is printed.
    printAt(surface, QStringLiteral("Centils corresponents a la puntuació directa en cada edat"),
            pg.m, pg.y0 + 21 * pg.l);
    surface.ForeColor = drawing::Black;
    surface.Font.Bold = false;

    // Each age chart is 44/250 of the page wide. With m = 5/250 of the width and five charts, m +
    // 5·gw + 4·m fills 245/250, leaving m as the right margin.
    const double gw = wholeNumber(44 * pg.w / 250);
    const double ty = wholeNumber(surface.CurrentY + 0.5 * pg.l);
    for (int k = 0; k < scoring::AgeChartScales; ++k)
        printAt(surface, results::ageChartTitle(k + 1), pg.m + k * (pg.m + gw), ty);
    const double gy = wholeNumber(surface.CurrentY + 0.5 * pg.l);

    // g counts from 1 and gives a square chart gw wide, the same way the titles above step along.
    const auto chartOf = [&](int g) {
        return TwipsBox{wholeNumber(pg.m + (g - 1) * (pg.m + gw)), gy, gw, gw};
    };
    // Every frame is drawn before any curve. The TOTAL curve is green and the others orange, with
    // magenta passed as the second colour.
    for (int g = 1; g <= scoring::AgeChartScales; ++g)
        results::drawAgeChartFrame(surface, chartOf(g), pg.l);
    for (int g = 1; g <= scoring::AgeChartScales; ++g)
        results::drawAgeChartCurve(surface, chartOf(g), centils[std::size_t(g)],
                                   g == norms::scale::TOTAL ? Green : Orange, Magenta);
    // Line width goes back to 1 for the rest of the page.
    surface.DrawWidth = 1;
    // The prediction table's captions start 100 twips plus 3.5 lines below the charts' bottom.
    return wholeNumber(gy + gw + 100 + 3.5 * pg.l);
}

struct ColumnBox {
    double left = 0;
    double width = 0;
};

// The prediction table; returns the top of its first row.
double drawPredictionTable(Surface &surface, double py, const scoring::Prediccions &prediccions,
                           const PerfilColumns &columns)
{
    // Scales the design boxes to the page. On a page 11000 wide, f is about 1.19, so label 1's
    // left of 3120 becomes about 3710.
    const double f = surface.ScaleWidth() / columns.scaleWidth;
    const auto box = [&](int label) {
        const PerfilColumn &c = columns.labels[std::size_t(label)];
        return ColumnBox{c.left * f, c.width * f};
    };
    const auto centred = [&](int label, const QString &text, double y) {
        const ColumnBox b = box(label);
        printCentredIn(surface, text, b.left, b.width, y);
    };

    // Only labels 0, 1, 2 and 8 are column headings; labels 3 to 7 caption the type rows below.
    for (int label : {0, 1, 2, 8})
        centred(label, columns.labels[std::size_t(label)].caption, py);
    // The rule runs from the first column's left edge to the end of the error column (6840 + 2172
    // = 9012 design twips), at the pen's height after the captions.
    const double ruleY = surface.CurrentY;
    surface.Line(box(0).left, ruleY, box(8).left + box(8).width, ruleY, drawing::Black);
    // An empty print moves the pen one line down, and the first row's top is taken from there.
    surface.Print();
    const double ry = wholeNumber(surface.CurrentY);
    const double l = surface.TextHeight();

    for (int t = 1; t <= norms::TypeCount; ++t) {
        const double yt = ry + (t - 1) * l;
        const scoring::Prediccio &p = prediccions[std::size_t(t)];
        // Type t is captioned by label t + 2, so type 1 uses label 3.
        printAt(surface, columns.labels[std::size_t(t + 2)].caption, box(0).left, yt);
        centred(1, results::indexText(p), yt);
        centred(8, results::errorText(p), yt);
        const QString prognosis = results::pronosticText(p);
        // Only the exact text "POSITIU" prints in red.
        surface.ForeColor = prognosis == QStringLiteral("POSITIU") ? Red : drawing::Black;
        centred(2, prognosis, yt);
        surface.ForeColor = drawing::Black;
    }
    return ry;
}

// Titles of the centile graph page, by scale index 1..7.
constexpr std::array<const char *, norms::ScaleCount> GraphTitles{"TOTAL TAVEX",
                                                                  "Hab. Motores",
                                                                  "Hab. Socials i Comunicatives",
                                                                  "Hab. per a la Vida Personal",
                                                                  "Hab. per a la Vida Comunitària",
                                                                  "Freqüència de Probl. Conducta",
                                                                  "Gravetat dels Probl. Conducta"};

// The panel's scale with paper's label step: TOTAL is labelled every 20.
results::GraphScale paperScale(int escala)
{
    results::GraphScale scale = results::graficsScale(escala);
    if (escala == norms::scale::TOTAL)
        scale.pasEtiquetes = 20;
    return scale;
}

} // namespace

// The five type captions share the first column's box (240, 2892), so they print under "Tipologia
// d'excepcionalitat".
PerfilColumns PerfilColumns::design()
{
    PerfilColumns columns;
    columns.scaleWidth = 9252;
    columns.labels = {{
        {QStringLiteral("Tipologia d'excepcionalitat"), 240, 2892},
        {QStringLiteral("Índex de predicció"), 3120, 2172},
        {QStringLiteral("Pronòstic"), 5400, 1332},
        {norms::typeCaption(norms::type::INT), 240, 2892},
        {norms::typeCaption(norms::type::VIS), 240, 2892},
        {norms::typeCaption(norms::type::AUD), 240, 2892},
        {norms::typeCaption(norms::type::MOT), 240, 2892},
        {norms::typeCaption(norms::type::ALT), 240, 2892},
        {QStringLiteral("Error de predicció"), 6840, 2172},
    }};
    return columns;
}

void drawResultsPage(Surface &surface, const ResultsReport &report, const PerfilColumns &columns,
                     double pageWidth)
{
    // The heading uses 14-point Arial; y0 below is measured in these letters before the font
    // shrinks.
    surface.Font = {QStringLiteral("Arial"), 14, false};
    surface.ForeColor = drawing::Black;
    surface.DrawWidth = 1;

    Page pg;
    pg.w = surface.ScaleWidth();
    pg.m = pg.w / 50;
    // The value printCaseHeading returns is added to y0, so whatever the heading adds pushes the
    // whole table down.
    const double shift = results::printCaseHeading(surface, report.heading,
                                                   results::headingNotices(report, false), false);
    pg.y0 = wholeNumber(5 * surface.TextHeight(QStringLiteral("A")) + shift);

    // Every quantity from here on is measured at 9 points.
    surface.Font.Size = 9;
    pg.l = surface.TextHeight();
    pg.x0 = wholeNumber(pg.m);
    pg.cw0 = wholeNumber(1.1 * surface.TextWidth(WidestName));
    pg.ch = wholeNumber(2 * pg.l);
    pg.xc = wholeNumber(pg.x0 + pg.cw0 + pg.m);
    // Each score column is 1.3 times the width of its widest heading.
    pg.cw = wholeNumber(1.3 * surface.TextWidth(QStringLiteral("Punt. CENTIL")));

    drawScoreTable(surface, pg, report.puntuacions);
    drawCentilBars(surface, pg, report.puntuacions);
    // The prediction table is placed at the value the age charts return, and the profile from the
    // table's first-row top.
    const double py = drawAgeCharts(surface, pg, report.centilsPerEdat);
    const double ry = drawPredictionTable(surface, py, report.prediccions, columns);

    // The profile starts seven lines below the first prediction row and runs to the bottom of the
    // page. Its width comes from the physical page width, not from ScaleWidth.
    const double top = ry + 7 * pg.l;
    const TwipsBox profile{1000, top, pageWidth - 2000, surface.ScaleHeight() - top};
    results::drawProfile(surface, profile, report.prediccions,
                         results::profileBarFactors(report.prediccions),
                         /*wholeTwipBarArea=*/false, /*colourBand=*/false);
    surface.ForeColor = drawing::Black;
}

void drawCentilGraphPage(Surface &surface, const ResultsReport &report)
{
    // The bold line height lb is measured first for the titles, then the regular height l.
    surface.Font = {QStringLiteral("Arial"), 9, true};
    surface.ForeColor = drawing::Black;
    surface.DrawWidth = 1;
    const double lb = surface.TextHeight(QStringLiteral("A"));
    surface.Font.Bold = false;
    const double l = surface.TextHeight(QStringLiteral("A"));

    const double w = surface.ScaleWidth();
    const double h = surface.ScaleHeight();
    // Leaves room on each graph's left for labels of up to three digits.
    const double labels = 1.2 * surface.TextWidth(QStringLiteral("999"));
    // Two graphs share the width: each is half the page less 200 twips and the label room, and
    // starts 100 plus the label room from its half's left edge.
    const double gw = w / 2 - 200 - labels;
    const double gl = 100 + labels;

    // Illustrative norms are said on a line of their own over the bands.
    double lead = 0;
    // When the notice is printed, lead moves every band down by one bold line.
    if (report.illustrativeNorms) {
        surface.ForeColor = results::NoticeRed;
        surface.Font.Bold = true;
        printAt(surface, results::illustrativeNotice(), gl, 0);
        surface.Font.Bold = false;
        surface.ForeColor = drawing::Black;
        lead = lb;
    }
    // Band height less the title line, 100 twips and 1.5 lines. For example, h = 15000, lead = 0,
    // lb = 220 and l = 210 give 2142.9 − 220 − 100 − 315 ≈ 1508.
    const double gh = (h - lead) / 7 - lb - 100 - 1.5 * l;

    for (int s = 1; s <= norms::ScaleCount; ++s) {
        const double bt = lead + (h - lead) * (s - 1) / 7;
        const QString title = QString::fromUtf8(GraphTitles[std::size_t(s - 1)]);
        surface.ForeColor = Green;
        surface.Font.Bold = true;
        printAt(surface, QStringLiteral("Ubicació en l'edat: ") + title, gl, bt);
        printAt(surface, QStringLiteral("Ubicació en la població: ") + title, w / 2 + gl, bt);
        surface.Font.Bold = false;
        surface.ForeColor = drawing::Black;
        // The size is set back to 9 points before each band's graphs are drawn.
        surface.Font.Size = 9;

        const double gt = bt + lb;
        const results::GraphScale scale = paperScale(s);
        // Both graphs mark the same direct score: against the case's age distribution on the left
        // and the population distribution on the right.
        const std::optional<double> &directa = report.puntuacions.directa[std::size_t(s)];
        results::drawDistributionGraph(surface, TwipsBox{gl, gt, gw, gh}, scale,
                                       report.edat[std::size_t(s)], directa, CurveOrange);
        results::drawDistributionGraph(surface, TwipsBox{w / 2 + gl, gt, gw, gh}, scale,
                                       report.poblacio[std::size_t(s)], directa, CurveOrange);
    }
    surface.DrawWidth = 1;
    surface.ForeColor = drawing::Black;
}

} // namespace tavex::reports
