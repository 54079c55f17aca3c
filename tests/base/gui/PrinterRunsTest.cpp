// Shadings and dotted curves go into a PDF as a few shapes, and the page
// looks as it does when they are drawn line by line and dot by dot.
#include "base/drawing/LineRuns.h"
#include "base/drawing/PainterSurface.h"
#include "base/gui/Printer.h"
#include "support/PdfPages.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>

using namespace tavex::drawing;

namespace {

// A bar shaded black to green to black, one line per twip, as the results
// draw their bars.
constexpr double BarTop = 1000;
constexpr double BarHalf = 207.3;
std::vector<RunLine> barLines()
{
    std::vector<RunLine> lines;
    for (double t = 0; t <= BarHalf; t += 1) {
        const ColorValue c = RGB(0, int(std::nearbyint(255 * t / BarHalf)), 0);
        lines.push_back({BarTop + t, c});
        lines.push_back({BarTop + 2 * BarHalf - t, c});
    }
    return lines;
}

// A bell curve of one dot per twip, steep enough in its flanks for the
// dots to part, below the bar.
constexpr double CurveTop = 2000;
std::vector<QPointF> curveDots()
{
    std::vector<QPointF> dots;
    for (double x = 500; x <= 9500; x += 1)
        dots.emplace_back(x,
                          6000 - 3000 * std::exp(-(x - 3000) * (x - 3000) / (2 * 150.0 * 150.0))
                              - 1500 * std::exp(-(x - 7000) * (x - 7000) / (2 * 1200.0 * 1200.0)));
    return dots;
}

void drawRuns(Surface &surface)
{
    drawLineRun(surface, RunDirection::Horizontal, 500, 6000, barLines());
    surface.DrawWidth = 2;
    drawDotRun(surface, curveDots(), RGB(255, 100, 0));
    surface.DrawWidth = 1;
}

constexpr double Dpi = 300;
int pixelOf(double twips)
{
    return int((twips + Printer::MarginTwips) * Dpi / 1440);
}

QImage rasterise(const QString &pdf, const QString &prefix)
{
    const QImage page = pdfPageImage(pdf, prefix, int(Dpi));
    EXPECT_FALSE(page.isNull());
    return page;
}

TEST(PrinterRuns, ShapesKeepThePictureInAFractionOfTheFile)
{
    TempDir temp;
    Printer printer({temp.path("Impressions"), QStringLiteral("pdf")});
    printer.PrintQuality = -1;
    drawRuns(printer);
    const PrintOutcome shaped = printer.EndDoc();
    ASSERT_TRUE(shaped.ok) << shaped.error.toStdString();

    // The same page drawn line by line and dot by dot.
    QFile file(temp.path("plain.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    {
        QPdfWriter writer(&file);
        const double margin = Printer::MarginTwips / 20;
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(margin, margin, margin, margin),
                                         QPageLayout::Point));
        writer.setResolution(Printer::resolutionFor(-1));
        PainterSurface plain(&writer, 1440.0 / writer.resolution());
        drawRuns(plain);
        plain.finish();
    }
    file.close();

    const QImage a = rasterise(shaped.destination, temp.path("shaped"));
    const QImage b = rasterise(temp.path("plain.pdf"), temp.path("plain"));
    ASSERT_EQ(a.size(), b.size());

    // Each pixel row of the bar has the colour of the last line drawn in it.
    const std::vector<RunLine> lines = barLines();
    const int middle = pixelOf(3000);
    for (int row = pixelOf(BarTop) + 1; row < pixelOf(BarTop + 2 * BarHalf); ++row) {
        const RunLine *last = nullptr;
        for (const RunLine &line : lines)
            if (pixelOf(line.at) == row)
                last = &line;
        if (!last)
            continue;
        const QColor shown = a.pixelColor(middle, row);
        EXPECT_NEAR(shown.green(), greenOf(last->colour), 16) << "row " << row;
        EXPECT_LE(shown.red() + shown.blue(), 16) << "row " << row;
    }
    // The bar ends where its lines end.
    EXPECT_GE(a.pixelColor(pixelOf(5990), pixelOf(BarTop + BarHalf)).green(), 235);
    EXPECT_EQ(a.pixelColor(pixelOf(6030), pixelOf(BarTop + BarHalf)), QColor(Qt::white));

    // The curve covers what its dots cover, to a pixel: no ink of one lies
    // more than a pixel away from ink of the other.
    const auto inkNear = [](const QImage &image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.valid(x + dx, y + dy) && image.pixelColor(x + dx, y + dy) != Qt::white)
                    return true;
        return false;
    };
    int inked = 0;
    int astray = 0;
    for (int y = pixelOf(CurveTop); y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const bool p = a.pixelColor(x, y) != Qt::white;
            const bool q = b.pixelColor(x, y) != Qt::white;
            inked += p || q;
            astray += (p && !inkNear(b, x, y)) || (q && !inkNear(a, x, y));
        }
    ASSERT_GT(inked, 2000);
    EXPECT_LT(double(astray) / inked, 0.01) << astray << " of " << inked << " pixels astray";
    EXPECT_LT(QFileInfo(shaped.destination).size() * 2, QFileInfo(temp.path("plain.pdf")).size());
}

} // namespace
