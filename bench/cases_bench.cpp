// Case list and search with many stored cases: how long the list takes to
// appear ("Veu la llista"), to change order (a header click), and how long a
// name-fragment search takes to show its first match, at 1,000 and at
// 100,000 cases, so that the growth shows. Each step is timed several times
// on the real panels over an encrypted case database of realistic cases;
// the median is reported.
//
//   bench_cases [runs] [counts...]      default: 5 runs, 1000 and 100000 cases
#include "app/MainWindowFactory.h"
#include "app/Principal.h"
#include "base/Session.h"
#include "base/database/Recordset.h"
#include "base/gui/widgets/CommandButton.h"
#include "bench/CaseGenerator.h"
#include "caselist/panels/Llistats.h"
#include "forms/panels/DGenerals.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tavex;

namespace {

double medianMs(int runs, const std::function<void()> &prepare, const std::function<void()> &step)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        step();
        QApplication::processEvents(); // the view paints what it was given
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void benchmark(int count, int runs)
{
    QTemporaryDir temp;
    const QString path = temp.filePath("TAVEX-Kelmar.mdb");
    QElapsedTimer generation;
    generation.start();
    bench::generateCases(path, "TOLK", count);
    const double generated = double(generation.elapsed()) / 1000.0;

    Session state;
    auto database = db::Database::open(path, {.key = "TOLK"});
    state.BDCasos = database.get();
    state.LlistaCasos = database->openRecordset("Alumne");
    {
        WiredWindow wired = buildMainWindow(state);
        Principal &window = *wired.window;
        window.runLayoutPass(Principal::DesignWidth, Principal::DesignHeight);
        window.show();
        QApplication::processEvents();

        const auto nothing = [] {};
        const auto backToStart = [&] { window.command(Principal::Cancella)->click(); };
        const double list =
            medianMs(runs, backToStart, [&] { window.command(Principal::VeuLlista)->click(); });
        Llistats &llistats = *static_cast<Llistats *>(window.panel("Llistats"));
        const double order = medianMs(runs, nothing, [&] { llistats.headerClicked(0); });

        DGenerals &general = window.dGenerals();
        const auto searchReady = [&] {
            window.command(Principal::Cancella)->click();
            window.command(Principal::CercaCas)->click();
            general.Check5(0)->click();
            general.T1()->setText("pere");
        };
        const double search = medianMs(runs, searchReady, [&] { general.Command1()->click(); });
        const int found = general.matches() ? general.matches()->recordCount() : 0;
        const double next = medianMs(runs, nothing, [&] { general.Command1()->click(); });

        std::printf("%7d cases (made in %.1f s): list shown %8.1f ms | order switched %8.1f ms | "
                    "name search \"pere\" (%d found) %7.1f ms | next match %5.2f ms\n",
                    count, generated, list, order, found, search, next);
        std::fflush(stdout);
        window.command(Principal::Cancella)->click();
    }
    state.LlistaCasos.reset();
    database->close();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {1000, 100000};
    for (int count : counts)
        benchmark(count, runs);
    return 0;
}
