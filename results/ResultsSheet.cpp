/*
 * Draws the results sheet on a surface and maps points back to scales. DibuixaResultats clears the
 * surface, prints the case heading and measures a shared Layout. It then draws, in order, the name
 * column, the figure headings and cells, the centile bars and the small age charts; bars and
 * charts reuse the table's row height so they line up with it. It returns each scale's name-box
 * rectangle, which escalaAlPunt searches to find the scale under a point, and it can also fill
 * SheetBoxes with the drawn parts' rectangles.
 */
#include "results/ResultsSheet.h"

#include "results/FigureText.h"
#include "scoring/WholeNumbers.h"

namespace tavex::results {

using drawing::ColorValue;
using drawing::LineMode;
using drawing::Surface;

namespace {

constexpr ColorValue LightCyan = drawing::RGB(192, 255, 255);
constexpr ColorValue LightYellow = drawing::RGB(255, 255, 192);
constexpr ColorValue Yellow = drawing::RGB(255, 255, 0);
constexpr ColorValue Green = drawing::RGB(0, 255, 0);
constexpr ColorValue Magenta = drawing::RGB(255, 0, 255);

// The widest name; the name column is measured on it.
const QString WidestName = QStringLiteral("Freqüència de Problemes de conducta");

// escala is 1-based and ResultsRows 0-based, so escala 1 reads ResultsRows[0].
const ResultsRow &rowOf(int escala)
{
    return ResultsRows[std::size_t(escala - 1)];
}

// A filled box with a black outline.
void filledBox(Surface &surface, double x, double y, double w, double h, ColorValue fill)
{
    // Fill first and outline second, so the black edge stays visible.
    surface.Line(x, y, x + w, y + h, fill, LineMode::FilledBox);
    surface.Line(x, y, x + w, y + h, drawing::Black, LineMode::Box);
}

void print(Surface &surface, const QString &text, double x, double y)
{
    surface.CurrentX = x;
    surface.CurrentY = y;
    surface.Print(text);
}

// What the layout of the sheet measures once and the steps share.
struct Layout {
    double sw = 0;
    double sh = 0;
    double margin = 0;   // M
    double t0 = 0;       // the table's top line
    double th = 0;       // a line at the reduced font
    double nameX = 0;    // x
    double nameW = 0;    // W
    double boxH = 0;     // H
    double inset = 0;    // P
    double figuresX = 0; // X1
    double columnW = 0;  // C

    // Row r of the table, counted in lines of the reduced font below t0: row(2.5) is 2.5 th down.
    double row(double r) const { return t0 + r * th; }
};

void drawNameColumn(Surface &surface, const Layout &l, ZonesEscala &zones)
{
    surface.ForeColor = drawing::Black;
    filledBox(surface, l.nameX, l.t0, l.nameW, l.boxH, LightCyan);
    const QString heading = QStringLiteral("Escales");
    print(surface, heading, l.nameX + (l.nameW - surface.TextWidth(heading)) / 2, l.t0 + l.th / 2);
    for (const ResultsRow &r : ResultsRows) {
        // Row tops are rounded to whole twips, and the zones stored below truncate them to int.
        const double y = wholeNumber(l.row(r.row));
        filledBox(surface, l.nameX, y, l.nameW, l.boxH, LightYellow);
        const QString name = nameInTable(r.escala);
        print(surface, name, l.nameX + l.nameW - surface.TextWidth(name) - l.inset, y + l.th / 2);
        zones[std::size_t(r.escala)] = {int(l.nameX), int(l.nameX + l.nameW), int(y),
                                        int(y + l.boxH)};
    }
}

void drawFigureHeadings(Surface &surface, const Layout &l)
{
    const std::array<QString, 3> headings{
        QStringLiteral("Punt. directa"), QStringLiteral("Punt. CENTIL"), QStringLiteral("Punt. Z")};
    for (int j = 0; j < 3; ++j) {
        const double x = l.figuresX + j * l.columnW;
        filledBox(surface, x, l.t0, l.columnW, l.boxH, LightCyan);
        print(surface, headings[std::size_t(j)],
              x + (l.columnW - surface.TextWidth(headings[std::size_t(j)])) / 2, l.t0 + l.th / 2);
    }
}

void drawFigures(Surface &surface, const Layout &l, const Puntuacions &p)
{
    for (int j = 0; j < 3; ++j) {
        // Direct scores are white and centile and Z yellow; bold is on only while each cell's text
        // is printed.
        surface.ForeColor = j == 0 ? drawing::White : Yellow;
        const double x = l.figuresX + j * l.columnW;
        for (const ResultsRow &r : ResultsRows) {
            const double y = wholeNumber(l.row(r.row));
            surface.Line(x, y, x + l.columnW, y + l.boxH, drawing::White, LineMode::Box);
            surface.Font.Bold = true;
            const QString text = scoreCellText(p, j, r.escala);
            // Text sits half a line into the two-line box, unrounded, while the box itself uses
            // the rounded row top.
            print(surface, text, x + (l.columnW - surface.TextWidth(text)) / 2, l.row(r.row + 0.5));
            surface.Font.Bold = false;
        }
    }
    surface.ForeColor = drawing::White;
}

void drawBars(Surface &surface, const Layout &l, const Puntuacions &p)
{
    TwipsBox chart;
    // The axis sits right of the three figure columns, runs from row 2.5 for 17 rows to row 19.5,
    // and reaches the right margin.
    chart.left = wholeNumber(l.figuresX + 3 * l.columnW + l.margin);
    chart.top = wholeNumber(l.row(2.5));
    chart.height = wholeNumber(17 * l.th);
    chart.width = wholeNumber(l.sw - l.margin - chart.left);
    drawCentilAxis(surface, chart, l.th);
    for (const ResultsRow &r : ResultsRows)
        drawCentilBar(surface, chart, barShadingOf(r.escala, l.t0, l.th),
                      p.centil[std::size_t(r.escala)]);
}

void drawAgeCharts(Surface &surface, const Layout &l, const CentilsPerEdat &centils,
                   SheetBoxes *boxes)
{
    surface.ForeColor = Yellow;
    surface.Font.Bold = true;
    const QString title = ageChartsHeading();
    print(surface, title, l.margin, l.row(21));
    if (boxes)
        boxes->ageChartsTitle = {l.margin, l.row(21), surface.TextWidth(title),
                                 surface.CurrentY - l.row(21)};
    surface.ForeColor = drawing::White;
    surface.Font.Bold = false;

    const double titleY = wholeNumber(surface.CurrentY + 0.5 * l.th);
    // Five charts and six margins fill the width exactly, since 5 × 44/250 + 6/50 = 1: with sw
    // 12000, each chart is 2112 twips and each margin 240.
    const double chartW = wholeNumber(44 * l.sw / 250);
    for (int k = 0; k < AgeChartScales; ++k)
        print(surface, ageChartTitle(k + 1), l.margin + k * (l.margin + chartW), titleY);
    const double chartY = wholeNumber(surface.CurrentY + 0.5 * l.th);
    // Charts end 100 twips plus two lines above the bottom, the room drawAgeChartFrame uses below
    // them for ticks and age labels.
    const double chartH = wholeNumber(l.sh - chartY - 100 - 2 * l.th);

    for (int k = 1; k <= AgeChartScales; ++k) {
        const TwipsBox chart{(l.margin + chartW) * (k - 1) + l.margin, chartY, chartW, chartH};
        drawAgeChartFrame(surface, chart, l.th);
        if (boxes)
            boxes->ageCharts[std::size_t(k)] = {chart.left, titleY, chartW,
                                                chart.bottom() - titleY};
    }
    // Curves come after all frames because drawAgeChartCurve leaves DrawWidth 3, so interleaving
    // them would draw the later frames thick.
    for (int k = 1; k <= AgeChartScales; ++k) {
        const TwipsBox chart{(l.margin + chartW) * (k - 1) + l.margin, chartY, chartW, chartH};
        drawAgeChartCurve(surface, chart, centils[std::size_t(k)],
                          k == norms::scale::TOTAL ? Green : Yellow, Magenta);
    }
}

} // namespace

QString nameInTable(int escala)
{
    return QString::fromUtf8(rowOf(escala).nameInTable);
}

QString ageChartTitle(int escala)
{
    return QString::fromUtf8(rowOf(escala).chartTitle);
}

QString ageChartsHeading()
{
    return QStringLiteral("Centils corresponents a la puntuació directa en cada edat");
}

void prepareResultatsSurface(Surface &surface, double fontSize)
{
    surface.BackColor = ResultatsBackColor;
    surface.ForeColor = drawing::White;
    surface.Font = {QStringLiteral("Arial"), fontSize, false};
    surface.DrawWidth = 1;
}

ZonesEscala DibuixaResultats(Surface &surface, const DadesResultats &input, SheetBoxes *boxes)
{
    ZonesEscala zones{};
    surface.Cls();
    Layout l;
    l.sw = surface.ScaleWidth();
    l.sh = surface.ScaleHeight();
    l.margin = l.sw / 50;
    if (boxes)
        boxes->headingLines.clear();
    const double shift = printCaseHeading(surface, input.heading, input.notices, true,
                                          boxes ? &boxes->headingLines : nullptr);
    // The table starts five lines of the full font below the heading's shift.
    l.t0 = wholeNumber(5 * surface.TextHeight(QStringLiteral("A")) + shift);

    const double fontSize = surface.Font.Size;
    // Everything from the table down uses 80 % of the font, and th is measured after the change.
    surface.Font.Size = 0.8 * fontSize;
    l.th = surface.TextHeight();

    l.nameX = wholeNumber(l.margin);
    const double widest = surface.TextWidth(WidestName);
    // The name column is 10 % wider than WidestName, and names keep 5 % of its width from the
    // right edge.
    l.nameW = wholeNumber(1.1 * widest);
    l.boxH = wholeNumber(2 * l.th);
    l.inset = 0.05 * widest;
    drawNameColumn(surface, l, zones);

    l.figuresX = wholeNumber(l.nameX + l.nameW + l.margin);
    // Each figure column is 1.3 times the width of "Punt. CENTIL".
    l.columnW = wholeNumber(1.3 * surface.TextWidth(QStringLiteral("Punt. CENTIL")));
    drawFigureHeadings(surface, l);
    drawFigures(surface, l, input.puntuacions);
    drawBars(surface, l, input.puntuacions);
    drawAgeCharts(surface, l, input.centilsPerEdat, boxes);
    if (boxes)
        for (const ResultsRow &r : ResultsRows) {
            const ZonaEscala &name = zones[std::size_t(r.escala)];
            boxes->scaleRows[std::size_t(r.escala)] = {double(name.left), double(name.top),
                                                       l.sw - l.margin - name.left,
                                                       double(name.bottom - name.top)};
        }

    // Restores the draw width and font size that the drawing steps changed.
    surface.DrawWidth = 1;
    surface.Font.Size = fontSize;
    surface.AutoRedraw = false;
    return zones;
}

int escalaAlPunt(const ZonesEscala &zones, double x, double y, double tolerance)
{
    // Scales are searched from the highest down, so where widened zones overlap the higher scale
    // wins; 0 means no scale was hit.
    for (int s = norms::ScaleCount; s >= 1; --s) {
        const ZonaEscala &z = zones[std::size_t(s)];
        if (z.left - tolerance <= x && x <= z.right + tolerance && z.top - tolerance <= y
            && y <= z.bottom + tolerance)
            return s;
    }
    return 0;
}

int escalaPerObrir(const ZonesEscala &zones, double x, double y, int escalaTriada, double tolerance)
{
    const int hit = escalaAlPunt(zones, x, y, tolerance);
    // A miss keeps the scale already chosen.
    return hit != 0 ? hit : escalaTriada;
}

} // namespace tavex::results
