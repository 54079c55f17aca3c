// Case list and search with many stored cases: how long the list takes to
// appear ("Veu la llista"), to change order (a header click, and a click on
// each column's header upwards and downwards), and how long a
// name-fragment search takes to show its first match, at 1,000 and at
// 100,000 cases, so that the growth shows. Each step is timed several times
// on the real panels over an encrypted case database of realistic cases;
// the median is reported. Then each figure against its goal: the list
// shown and each order at most 300 ms and at most 25 times its figure at
// the first count (1,000 cases), the search at most 50 ms; the ratio
// below 1 meets it.
//
//   bench_cases [runs] [counts...]      default: 5 runs, 1000 and 100000 cases
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "base/datafolder/Session.h"
#include "bench/BenchArgs.h"
#include "bench/CaseGenerator.h"
#include "bench/CaseListTiming.h"
#include "caselist/CaseListModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavex;

namespace {

// The goals, for every count after the first (the reference).
constexpr double ListGoalMs = 300, SearchGoalMs = 50, GoalTimes = 25;

bench::CaseListTimes benchmark(int count, int runs)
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
    const bench::CaseListTimes t = bench::timeCaseList(state, runs);
    std::printf("%7d cases (made in %.1f s): list shown %8.1f ms | order switched %8.1f ms | "
                "name search \"pere\" (%d found) %7.1f ms | next match %5.2f ms\n",
                count, generated, t.list, t.order, t.found, t.search, t.next);
    std::printf("        orders by column, up / down (ms): %s\n",
                bench::columnOrdersText(t).c_str());
    std::fflush(stdout);
    state.LlistaCasos.reset();
    database->close();
    return t;
}

void printGoals(int count, const bench::CaseListTimes &t, int firstCount,
                const bench::CaseListTimes &first)
{
    const auto line = [&](const std::string &what, double ms, double reference) {
        const bench::GoalReference against{reference, firstCount, GoalTimes};
        std::printf("  %s\n", bench::goalText(what, count, ms, ListGoalMs, &against).c_str());
    };
    line("list", t.list, first.list);
    line("order switched", t.order, first.order);
    for (std::size_t c = 0; c < t.columns.size() && c < first.columns.size(); ++c) {
        const std::string name =
            "order by " + caselist::CaseListModel::headerText(int(c)).toStdString();
        line(name + " up", t.columns[c].up, first.columns[c].up);
        line(name + " down", t.columns[c].down, first.columns[c].down);
    }
    std::printf("  %s\n",
                bench::goalText("name search \"pere\"", count, t.search, SearchGoalMs).c_str());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::BenchArgs args = bench::benchArgs(argc, argv, 5, {1000, 100000});
    std::vector<bench::CaseListTimes> times;
    for (int count : args.counts)
        times.push_back(benchmark(count, args.runs));
    std::printf("Against the goals:\n");
    for (std::size_t i = 1; i < times.size(); ++i)
        printGoals(args.counts[i], times[i], args.counts[0], times[0]);
    return 0;
}
