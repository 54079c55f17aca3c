#include "bench/CaseListTiming.h"

#include "app/MainWindowFactory.h"
#include "app/Principal.h"
#include "base/database/Recordset.h"
#include "base/datafolder/Session.h"
#include "base/gui/widgets/CommandButton.h"
#include "caselist/panels/Llistats.h"
#include "forms/panels/DGenerals.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <vector>

namespace tavex::bench {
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

} // namespace

CaseListTimes timeCaseList(Session &state, int runs)
{
    CaseListTimes times;
    WiredWindow wired = buildMainWindow(state);
    Principal &window = *wired.window;
    window.runLayoutPass(Principal::DesignWidth, Principal::DesignHeight);
    window.show();
    QApplication::processEvents();

    const auto nothing = [] {};
    const auto backToStart = [&] { window.command(Principal::Cancella)->click(); };
    times.list =
        medianMs(runs, backToStart, [&] { window.command(Principal::VeuLlista)->click(); });
    Llistats &llistats = *static_cast<Llistats *>(window.panel("Llistats"));
    times.order = medianMs(runs, nothing, [&] { llistats.headerClicked(0); });

    DGenerals &general = window.dGenerals();
    const auto searchReady = [&] {
        window.command(Principal::Cancella)->click();
        window.command(Principal::CercaCas)->click();
        general.Check5(0)->click();
        general.T1()->setText("pere");
    };
    times.search = medianMs(runs, searchReady, [&] { general.Command1()->click(); });
    times.found = general.matches() ? general.matches()->recordCount() : 0;
    times.next = medianMs(runs, nothing, [&] { general.Command1()->click(); });
    window.command(Principal::Cancella)->click();
    return times;
}

} // namespace tavex::bench
