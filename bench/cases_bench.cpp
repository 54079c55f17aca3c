// Case list and search with many stored cases: how long the list takes to
// appear ("Veu la llista"), to change order (a header click, and a click on
// each column's header upwards and downwards), and how long a
// name-fragment search takes to show its first match, at 1,000 and at
// 100,000 cases, so that the growth shows. Each step is timed several times
// on the real panels over an encrypted case database of realistic cases;
// the median is reported.
//
//   bench_cases [runs] [counts...]      default: 5 runs, 1000 and 100000 cases
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "base/datafolder/Session.h"
#include "bench/BenchArgs.h"
#include "bench/CaseGenerator.h"
#include "bench/CaseListTiming.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavex;

namespace {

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
    const bench::CaseListTimes t = bench::timeCaseList(state, runs);
    std::printf("%7d cases (made in %.1f s): list shown %8.1f ms | order switched %8.1f ms | "
                "name search \"pere\" (%d found) %7.1f ms | next match %5.2f ms\n",
                count, generated, t.list, t.order, t.found, t.search, t.next);
    std::printf("        orders by column, up / down (ms): %s\n",
                bench::columnOrdersText(t).c_str());
    std::fflush(stdout);
    state.LlistaCasos.reset();
    database->close();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::BenchArgs args = bench::benchArgs(argc, argv, 5, {1000, 100000});
    for (int count : args.counts)
        benchmark(count, args.runs);
    return 0;
}
