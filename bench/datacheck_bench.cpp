// The checks that decide whether a data file may be copied, at 1,000 and
// 100,000 cases: what they add to a start and to an end, against the open
// alone, which the goal allows each to cost at most once more. Medians of the
// runs.
//
//   bench_datacheck [runs]
#include "base/database/Database.h"
#include "base/database/QuickCheck.h"
#include "base/database/Recordset.h"
#include "base/datafolder/AppPaths.h"
#include "base/files/FileFingerprint.h"
#include "base/keys/CaseFileKey.h"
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

// Sorts a copy and takes the element at size/2, so it needs at least one value: with 5 runs that
// is the third of five, and with an even count such as 4 it is the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs `work` once per run, timing each call on its own clock, and returns the median in
// milliseconds; nanoseconds divided by 1e6 keep fractions of a millisecond.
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
    // Only the run count is taken from the arguments; the case counts are fixed by the loop below.
    const int runs = tavex::bench::benchArgs(argc, argv, 5, {}).runs;
    const QString key = tavex::configuredCaseKey();

    QTemporaryDir temp;
    // An empty path means the norms could not be copied, and the bench ends with status 1.
    const QString norms = tavex::bench::copyNorms(TAVEX_BIN_DIR "/Barems.mdb", temp.path());
    if (norms.isEmpty())
        return 1;

    for (const int count : {1000, 100000}) {
        // Each count gets its own data and application folders, so the second size never finds
        // files left by the first.
        const tavex::AppPaths paths{temp.filePath(QString("dades%1").arg(count)),
                                    temp.filePath(QString("programa%1").arg(count))};
        QDir().mkpath(paths.dataFolder);
        QDir().mkpath(paths.appFolder);
        tavex::bench::generateCases(paths.caseDatabase(), key, count);
        QFile::copy(norms, paths.normsDatabase());
        const QString cases = paths.caseDatabase();
        std::printf("%d cases, case database %.1f MB (median of %d runs)\n", count,
                    double(QFileInfo(cases).size()) / (1024 * 1024), runs);

        // A usual start: the application folder holds the copy the last end
        // checked and made.
        QFile::copy(cases, paths.appCaseDatabase());
        // Records the application copy as a copy of the case file, so that `readAgainstCopy` at
        // the start finds them the same, as after a normal end.
        tavex::markAsCopyOf(paths.appCaseDatabase(), cases);
        // Derived once from the key and the file's own salt, outside the timings, for the
        // after-save check.
        const QString fileKey = tavex::deriveCaseFileKey(key, tavex::caseFileSalt(cases));

        const double openMs = timeMs(runs, [&] { tavex::db::Database::open(cases, {.key = key}); });
        row("open the case database (the start before the check)", openMs);
        // Runs the engine check only when the file differs from its copy or changed since; with
        // the copy made above, the usual outcome skips it, so this time is normally the open plus
        // the comparison.
        const double startMs = timeMs(runs, [&] {
            const tavex::FileAgainstCopy seen =
                tavex::readAgainstCopy(cases, paths.appCaseDatabase());
            auto database = tavex::db::Database::open(cases, {.key = key});
            if (!seen.sameAsCopy || !tavex::unchangedSince(cases, seen))
                tavex::db::checkOpenedFile(*database);
        });
        row("open it and check it, as the start does (same as its copy)", startMs);
        // Always runs the engine check, to show what a start would cost without a copy to compare
        // against.
        row("open it and check it with the engine (no copy to compare)", timeMs(runs, [&] {
                auto database = tavex::db::Database::open(cases, {.key = key});
                tavex::db::checkOpenedFile(*database);
            }));
        const double endMs = timeMs(runs, [&] { tavex::fileFingerprint(cases); });
        row("check at the end, nothing written (fingerprint)", endMs);
        row("check at the end after a save (own connection, derived key)", timeMs(runs, [&] {
                tavex::db::checkFileOnDisk(cases, fileKey, QStringLiteral("Alumne"));
            }));
        // A ratio below 1 meets the goal: with a 40 ms open the limit is 80 ms, and a 60 ms start
        // gives 0.75.
        std::printf("  goal: start <= 2 x open = %.1f ms; measured %.1f ms; ratio %.2f\n",
                    2 * openMs, startMs, startMs / (2 * openMs));
        // The end goal counts the open together with the fingerprint, against the same limit of
        // twice the open.
        std::printf("  goal: open + end check <= 2 x open = %.1f ms; measured %.1f ms; "
                    "ratio %.2f\n",
                    2 * openMs, openMs + endMs, (openMs + endMs) / (2 * openMs));
        // A fresh Session each run starts and ends the whole program data; a failure is reported
        // on stderr but the run is still timed.
        row("whole start and end of the program's data (now)", timeMs(runs, [&] {
                tavex::Session state;
                state.paths = paths;
                if (!tavex::startUp(state, key).ok() || !tavex::shutDown(state).ok())
                    std::fprintf(stderr, "start or end failed\n");
            }));
    }
    return 0;
}
