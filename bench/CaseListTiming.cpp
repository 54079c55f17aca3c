/*
 * Times the case list on a fully built main window by clicking its real buttons and headers. Each
 * measure is a median over runs. timeCaseList measures opening the list, header ordering, and a
 * name search with its next match; the text helpers turn figures into report lines.
 */
#include "bench/CaseListTiming.h"

#include "app/MainWindowFactory.h"
#include "app/Principal.h"
#include "base/database/Recordset.h"
#include "base/datafolder/Session.h"
#include "base/gui/widgets/CommandButton.h"
#include "caselist/CaseListModel.h"
#include "caselist/panels/Llistats.h"
#include "forms/panels/DGenerals.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace tavex::bench {
namespace {

// The timer covers step and the event processing after it, so painting is included. With an even
// count, the upper of the two middle values is taken.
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
    // The window is laid out, shown and its pending events handled before any timing.
    window.runLayoutPass(Principal::DesignWidth, Principal::DesignHeight);
    window.show();
    QApplication::processEvents();

    const auto nothing = [] {};
    // Cancel returns to the start, so each list run opens the list afresh.
    const auto backToStart = [&] { window.command(Principal::Cancella)->click(); };
    times.list =
        medianMs(runs, backToStart, [&] { window.command(Principal::VeuLlista)->click(); });
    Llistats &llistats = *static_cast<Llistats *>(window.panel("Llistats"));
    // Nothing is reset between runs, so successive clicks on the first header alternate direction,
    // and the median covers both.
    times.order = medianMs(runs, nothing, [&] { llistats.headerClicked(0); });
    const int columns = llistats.cases().model().columnCount();
    for (int c = 0; c < columns; ++c) {
        // From another order, so that the first click orders upwards; then
        // each click turns the order round.
        llistats.headerClicked(c == 0 ? 1 : 0);
        std::vector<double> up, down;
        // Single clicks alternate: even runs time the upward order, odd ones the downward.
        for (int r = 0; r < 2 * runs; ++r)
            (r % 2 == 0 ? up : down).push_back(medianMs(1, nothing, [&] {
                llistats.headerClicked(c);
            }));
        std::sort(up.begin(), up.end());
        std::sort(down.begin(), down.end());
        times.columns.push_back({up[up.size() / 2], down[down.size() / 2]});
    }

    DGenerals &general = window.dGenerals();
    // Each search run starts from the start screen with the search form filled, so only the search
    // click is timed.
    const auto searchReady = [&] {
        window.command(Principal::Cancella)->click();
        window.command(Principal::CercaCas)->click();
        general.Check5(0)->click();
        general.T1()->setText("pere");
    };
    times.search = medianMs(runs, searchReady, [&] { general.Command1()->click(); });
    // found is read after the last search run.
    times.found = general.matches() ? general.matches()->recordCount() : 0;
    times.next = medianMs(runs, nothing, [&] { general.Command1()->click(); });
    window.command(Principal::Cancella)->click();
    return times;
}

std::string columnOrdersText(const CaseListTimes &times)
{
    std::string text;
    for (std::size_t c = 0; c < times.columns.size(); ++c) {
        char figures[64];
        std::snprintf(figures, sizeof figures, " %.1f / %.1f", times.columns[c].up,
                      times.columns[c].down);
        text +=
            (c ? " | " : "") + caselist::CaseListModel::headerText(int(c)).toStdString() + figures;
    }
    return text;
}

std::string countText(int count)
{
    std::string digits = std::to_string(count);
    // Commas go every three digits from the right: for 1234567, at is 4 and then 1, giving
    // "1,234,567".
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), ",");
    return digits;
}

std::string goalText(const std::string &what, int count, double ms, double goalMs,
                     const GoalReference *reference)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s %s: %.1f ms, goal %.0f ms, %.2f of the goal", what.c_str(),
                  countText(count).c_str(), ms, goalMs, ms / goalMs);
    std::string line = text;
    // A reference is used only with a positive time, the divisor below.
    if (reference && reference->ms > 0) {
        std::snprintf(text, sizeof text, "; %.1f \u00d7 the %s figure, goal %.0f \u00d7",
                      ms / reference->ms, countText(reference->count).c_str(),
                      reference->goalTimes);
        line += text;
    }
    return line;
}

} // namespace tavex::bench
