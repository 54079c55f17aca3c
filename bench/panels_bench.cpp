// How long the three result pictures take to draw on a panel's picture of
// the size a 1920 x 1080 screen gives it, next to a plain fill of the same
// picture, and next to drawing every shading and curve one twip at a time.
// The target is under 16 ms a picture. Each figure is the median of several
// runs.
//
//   bench_panels [runs]      default: 21 runs
#include "base/drawing/PictureSurface.h"
#include "bench/BenchArgs.h"
#include "results/CentilGraph.h"
#include "results/ProfileChart.h"
#include "results/ResultsSheet.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tavex;
using namespace tavex::scoring;
using namespace tavex::results;

namespace {

// The scale handed to each PictureSurface and used to turn the design's twips into pixels.
constexpr double TwipsPerPixel = 15;

// The panel's place after the layout pass on a maximised 1920 x 1080 window
// (design: window 12192 x 8376, working area and panels 9492 x 7332, panels
// designed at 9252 x 7332).
struct PanelSize {
    QSize pixels;
    double fx = 1, fy = 1, fontScale = 1;
};

// Worked through: width = round(9492 × 1920 / 12192) = round(1494.8) = 1495 and height =
// round(7332 × 1080 / 8376) = round(945.4) = 945; then fx = 1495 × 15 / 9252 ≈ 2.424, fy = 945 ×
// 15 / 7332 ≈ 1.933, and fontScale takes the smaller, 1.933, so text fits in both directions.
PanelSize panelOn1920x1080()
{
    const double rx = 1920 * TwipsPerPixel / 12192;
    const double ry = 1080 * TwipsPerPixel / 8376;
    PanelSize p;
    p.pixels = QSize(int(std::lround(9492 * rx / TwipsPerPixel)),
                     int(std::lround(7332 * ry / TwipsPerPixel)));
    p.fx = p.pixels.width() * TwipsPerPixel / 9252;
    p.fy = p.pixels.height() * TwipsPerPixel / 7332;
    p.fontScale = std::min(p.fx, p.fy);
    return p;
}

// Reports one twip per pixel instead of 15, so the drawing code's twip-to-pixel steps run at the
// finest possible grain on a picture of the same pixel size.
struct EveryTwip : drawing::PictureSurface {
    double twipsPerPixelX() const override { return 1; }
    double twipsPerPixelY() const override { return 1; }
};

// Returns the upper median for an even run count, and needs at least one run.
double medianMs(int runs, drawing::PictureSurface &surface, const std::function<void()> &draw)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        draw();
        // Called before the time is read, so each run includes the painter's pending work instead
        // of pushing it into the next run.
        surface.picture(); // the painter finishes its work
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Element 0 stays empty (0 or nullopt), matching the loops below that fill scales from 1.
Puntuacions puntuacions()
{
    Puntuacions p;
    p.directa = {0, 171, 44, 40, 47, 40, 9, 7};
    p.centil = {std::nullopt, 62, 75, 55, 68, 59, 40, 35};
    p.z = {std::nullopt, 0.31, 0.68, 0.12, 0.47, 0.23, -0.25, -0.4};
    return p;
}

// Row 0 stays zero; for each scale k, column 0 is 55 and column a is 99 − 7a + 3k, kept at least
// 1: for k = 1, column 1 gives 95 and column 14 gives 4.
CentilsPerEdat centilsPerEdat()
{
    CentilsPerEdat c{};
    for (int k = 1; k <= AgeChartScales; ++k) {
        c[std::size_t(k)][0] = 55;
        for (int a = 1; a < AgeChartColumns; ++a)
            c[std::size_t(k)][std::size_t(a)] = std::max(1, 99 - 7 * a + 3 * k);
    }
    return c;
}

// Fills 232 increments (n from 0 to 231) with a bell shape peaking at 20 where n equals mitjana:
// for mitjana 150 and desvia 30, n = 180 gives round(20 × e^−0.5) = 12.
Distribucio distribucio(double mitjana, double desvia)
{
    Distribucio d;
    for (int n = 0; n <= 231; ++n)
        d.increments.push_back(int(
            std::lround(20 * std::exp(-(n - mitjana) * (n - mitjana) / (2 * desvia * desvia)))));
    d.mitjana = mitjana;
    d.desvia = desvia;
    return d;
}

// The references alternate with the type: odd t gets −1.5 and 2.5, even t gets 1.25 and −2.0.
Prediccions prediccions()
{
    Prediccions p{};
    const float index[] = {0, -1.2f, 0.4f, 0, -3.1f, 2.2f};
    for (int t = 1; t <= norms::TypeCount; ++t) {
        p[std::size_t(t)].index = index[t];
        p[std::size_t(t)].refPositiva = t % 2 ? -1.5f : 1.25f;
        p[std::size_t(t)].refNegativa = t % 2 ? 2.5f : -2.0f;
        p[std::size_t(t)].errorPrediccio = 20;
    }
    return p;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing happens without a display unless the caller has already chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = bench::benchArgs(argc, argv, 21, {}).runs;
    const PanelSize panel = panelOn1920x1080();

    const DadesResultats results{
        {QStringLiteral("Alumne de prova"), 11, 2015}, puntuacions(), centilsPerEdat()};
    const DadesGrafics graph{{QStringLiteral("Alumne de prova"), 11, 2015},
                             1,
                             171.0,
                             distribucio(150, 30),
                             distribucio(140, 35)};
    // The graph layout and the profile area below scale by fx and fy separately, while the fonts
    // use the single fontScale.
    const GraficsLayout graphLayout = GraficsLayout::design().scaled(panel.fx, panel.fy);
    const Prediccions profile = prediccions();
    TwipsBox profileArea = PerfilDesignArea;
    profileArea = {profileArea.left * panel.fx, profileArea.top * panel.fy,
                   profileArea.width * panel.fx, profileArea.height * panel.fy};

    using Draw = std::function<void(drawing::Surface &)>;
    struct Picture {
        const char *name;
        Draw draw;
    };
    const Picture pictures[] = {
        {"Resultats",
         [&](drawing::Surface &s) {
             // Unlike the other two pictures, this one does not call Cls before drawing.
             prepareResultatsSurface(s, ResultatsFontSize * panel.fontScale);
             DibuixaResultats(s, results);
         }},
        {"Grafics",
         [&](drawing::Surface &s) {
             prepareGraficsSurface(s, GraficsFontSize * panel.fontScale);
             s.Cls();
             DibuixaGrafics(s, graph, graphLayout);
         }},
        {"Perfil",
         [&](drawing::Surface &s) {
             preparePerfilSurface(s, PerfilFontSize * panel.fontScale);
             s.Cls();
             drawProfile(s, profileArea, profile, profileBarFactors(profile));
         }},
    };

    std::printf("Panel %d x %d pixels (1920 x 1080 screen), median of %d runs\n",
                panel.pixels.width(), panel.pixels.height(), runs);
    std::printf("%-10s %10s %10s %8s %14s\n", "picture", "draw ms", "fill ms", "ratio",
                "every twip ms");
    for (const Picture &picture : pictures) {
        // A new surface per picture; its plain fill is timed first to give the baseline the ratio
        // divides by.
        drawing::PictureSurface surface(TwipsPerPixel);
        surface.resize(panel.pixels);
        const double fill = medianMs(runs, surface, [&] { surface.Cls(); });
        const double draw = medianMs(runs, surface, [&] { picture.draw(surface); });
        EveryTwip slow;
        slow.resize(panel.pixels);
        // Uses a quarter of the runs, never fewer than one: 21 runs give 5, and 3 runs give 1.
        const double twips = medianMs(std::max(1, runs / 4), slow, [&] { picture.draw(slow); });
        // The 16 ms flag looks only at the normal drawing time, not at the every-twip figure.
        std::printf("%-10s %10.2f %10.2f %8.1f %14.2f%s\n", picture.name, draw, fill, draw / fill,
                    twips, draw < 16 ? "" : "   over 16 ms");
    }
    return 0;
}
