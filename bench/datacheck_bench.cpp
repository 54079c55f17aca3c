// The checks that decide whether a data file may be copied, at 1,000 and
// 100,000 cases: what they add to a start and to an end. Medians of the runs.
//
//   bench_datacheck [runs]
#include "base/database/Database.h"
#include "base/database/QuickCheck.h"
#include "base/database/Recordset.h"
#include "base/datafolder/AppPaths.h"
#include "bench/BenchArgs.h"
#include "bench/CaseGenerator.h"
#include "startup/StartUp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

void row(const char *what, double ms)
{
    std::printf("  %-58s %9.1f ms\n", what, ms);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = tavex::bench::benchArgs(argc, argv, 5, {}).runs;
    const QString key = tavex::configuredCaseKey();

    QTemporaryDir temp;
    const QString norms = tavex::bench::copyNorms(TAVEX_BIN_DIR "/Barems.mdb", temp.path());
    if (norms.isEmpty())
        return 1;

    for (const int count : {1000, 100000}) {
        const tavex::AppPaths paths{temp.filePath(QString("dades%1").arg(count)),
                                    temp.filePath(QString("programa%1").arg(count))};
        QDir().mkpath(paths.dataFolder);
        QDir().mkpath(paths.appFolder);
        tavex::bench::generateCases(paths.caseDatabase(), key, count);
        QFile::copy(norms, paths.normsDatabase());
        const QString cases = paths.caseDatabase();
        std::printf("%d cases, case database %.1f MB (median of %d runs)\n", count,
                    double(QFileInfo(cases).size()) / (1024 * 1024), runs);

        row("open the case database (the start before the check)",
            timeMs(runs, [&] { tavex::db::Database::open(cases, {.key = key}); }));
        row("open it and check it on disk, counting the cases", timeMs(runs, [&] {
                auto database = tavex::db::Database::open(cases, {.key = key});
                tavex::db::checkOpenedFile(*database, QStringLiteral("Alumne"));
            }));
        row("quick check on the session's connection (the end before)",
            timeMs(runs, [&] {
                auto database = tavex::db::Database::open(cases, {.key = key});
                database->scalar("SELECT count(*) FROM \"Alumne\"");
                tavex::db::quickCheckFault(*database);
            }) - timeMs(runs, [&] {
                auto database = tavex::db::Database::open(cases, {.key = key});
                database->scalar("SELECT count(*) FROM \"Alumne\"");
            }));
        row("check on a connection of its own (the end now)", timeMs(runs, [&] {
                tavex::db::checkFileOnDisk(cases, key, QStringLiteral("Alumne"));
            }));
        row("whole start and end of the program's data (now)", timeMs(runs, [&] {
                tavex::Session state;
                state.paths = paths;
                if (!tavex::startUp(state, key).ok() || !tavex::shutDown(state).ok())
                    std::fprintf(stderr, "start or end failed\n");
            }));
    }
    return 0;
}
