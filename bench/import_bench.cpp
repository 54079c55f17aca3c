// Importing cases from another member's case database into an empty data
// folder: the trial (reading and planning only) and the import (a dated
// backup, then every case in one transaction), time and peak memory, at a
// small and a large number of realistic cases. The peak is the process's
// highest resident size during that step alone (reset before it starts),
// so that it shows whether memory grows with the number of cases.
//
//   bench_import [cases…]      default: 10000 100000
#include "base/database/Database.h"
#include "base/datafolder/AppPaths.h"
#include "bench/BenchArgs.h"
#include "bench/CaseGenerator.h"
#include "bench/ProcessUsage.h"
#include "caseimport/CaseImport.h"
#include "caseimport/OwnCaseSource.h"
#include "casestore/AlumneTable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace tavex;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> counts = bench::benchArgs(argc, argv, 0, {10000, 100000}).counts;

    std::printf("%-8s %-8s %10s %12s %12s %14s\n", "cases", "step", "seconds", "CPU seconds",
                "ms per case", "peak RSS (MB)");
    for (const int count : counts) {
        QTemporaryDir temp;
        const QString sourcePath = temp.filePath(QStringLiteral("company.mdb"));
        bench::generateCases(sourcePath, QStringLiteral("clau del company"), count);
        AppPaths paths;
        paths.dataFolder = temp.filePath(QStringLiteral("dades"));
        paths.appFolder = temp.filePath(QStringLiteral("programa"));
        QDir().mkpath(paths.dataFolder);
        createCaseDatabase(paths.caseDatabase(), QStringLiteral("TOLK"));
        auto target = db::Database::open(paths.caseDatabase(), {.key = QStringLiteral("TOLK")});
        caseimport::OwnCaseSource source(sourcePath, QStringLiteral("clau del company"));

        for (const bool trial : {true, false}) {
            bench::resetPeak();
            QElapsedTimer timer;
            timer.start();
            const double cpuBefore = bench::cpuSeconds();
            const caseimport::ImportReport report =
                trial
                    ? caseimport::planImport(source, *target)
                    : caseimport::importCases(source, *target, paths, QDateTime::currentDateTime());
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            std::printf("%-8d %-8s %10.2f %12.2f %12.4f %14.1f\n", count,
                        trial ? "prova" : "importa", seconds, bench::cpuSeconds() - cpuBefore,
                        seconds * 1000 / count, bench::peakMegabytes());
            std::fflush(stdout);
            if (report.counts.toImport != count)
                std::fprintf(stderr, "%lld of %d cases to import\n",
                             static_cast<long long>(report.counts.toImport), count);
        }
    }
    return 0;
}
