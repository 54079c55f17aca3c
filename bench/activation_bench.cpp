// The three results panels on the real window laid out for a maximised
// 1920 x 1080 screen: the time from a panel's activation (it comes to the
// front) to its finished picture, scoring included, over realistic stored
// cases and the shipped norms (build/bin/Barems.mdb). One case a run; the
// median is reported.
//
//   bench_activation [runs]      default: 41 runs
#include "app/MainWindowFactory.h"
#include "app/Principal.h"
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "base/datafolder/Session.h"
#include "bench/BenchArgs.h"
#include "bench/CaseGenerator.h"
#include "casestore/AlumneTable.h"
#include "results/panels/Grafics.h"
#include "results/panels/Perfil.h"
#include "results/panels/Resultats.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tavex;

namespace {

constexpr int CaseCount = 50;
constexpr double TwipsPerPixel = 15;

// Median milliseconds of `step` over `runs` runs; `prepare` (not timed)
// makes case r current first.
double medianMs(int runs, const std::function<void(int)> &prepare,
                const std::function<void()> &step)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        prepare(r);
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = bench::benchArgs(argc, argv, 41, {}).runs;

    QTemporaryDir temp;
    const QString casesPath = temp.filePath("TAVEX-Kelmar.mdb");
    bench::generateCases(casesPath, "TOLK", CaseCount);
    Session state;
    auto cases = db::Database::open(casesPath, {.key = "TOLK"});
    auto norms = db::Database::open(QStringLiteral(TAVEX_BIN_DIR "/Barems.mdb"),
                                    {.exclusive = false, .readOnly = true});
    state.BDCasos = cases.get();
    state.LlistaCasos = cases->openRecordset("Alumne");
    state.BDBarems = norms.get();
    {
        WiredWindow wired = buildMainWindow(state);
        Principal &window = *wired.window;
        window.runLayoutPass(1920 * TwipsPerPixel, 1080 * TwipsPerPixel);
        window.show();
        QApplication::processEvents();

        const auto openCase = [&](int r) {
            // Opening scores the case once; the panels only draw it.
            wired.cases->CarregaCas(r % CaseCount + 1);
        };
        Resultats &results = window.resultats();
        Grafics &graph = window.grafics();
        Perfil &profile = window.perfil();
        const double sheet = medianMs(runs, openCase, [&] {
            results.bringToFront();
            results.picture().picture();
        });
        const double centil = medianMs(
            runs,
            [&](int r) {
                openCase(r);
                results.bringToFront();
                graph.setEscala(1);
            },
            [&] {
                graph.bringToFront();
                graph.picture().picture();
            });
        const double prediction = medianMs(runs, openCase, [&] {
            profile.bringToFront();
            profile.picture().picture();
        });

        std::printf("Panels %d x %d pixels (1920 x 1080 screen), %d cases, median of %d runs\n",
                    results.width(), results.height(), CaseCount, runs);
        std::printf("%-10s %12s\n", "panel", "activation ms");
        std::printf("%-10s %12.2f\n", "Resultats", sheet);
        std::printf("%-10s %12.2f\n", "Grafics", centil);
        std::printf("%-10s %12.2f\n", "Perfil", prediction);
    }
    state.LlistaCasos.reset();
    cases->close();
    norms->close();
    return 0;
}
