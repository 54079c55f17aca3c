// The case export of every case with its scores, against the shipped norms
// (build/bin/Barems.mdb): time, peak memory while exporting and file size,
// for XLSX and CSV, at a small and a large number of realistic cases. The
// peak is the process's highest resident size during the export alone
// (reset before it starts), so that it shows whether memory grows with the
// number of cases.
//
//   bench_export [cases…]      default: 1000 100000
#include "base/database/Database.h"
#include "bench/BenchArgs.h"
#include "bench/CaseGenerator.h"
#include "bench/ProcessUsage.h"
#include "reports/CaseExport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace tavex;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> counts = bench::benchArgs(argc, argv, 0, {1000, 100000}).counts;

    QTemporaryDir temp;
    const auto barems =
        bench::openNormsCopy(QStringLiteral(TAVEX_BIN_DIR "/Barems.mdb"), temp.path());
    if (!barems)
        return 1;

    std::printf("%-8s %-6s %-12s %10s %12s %14s %10s\n", "cases", "format", "names", "seconds",
                "ms per case", "peak RSS (MB)", "file (MB)");
    for (const int count : counts) {
        const QString casesPath = temp.filePath(QStringLiteral("casos-%1.mdb").arg(count));
        bench::generateCases(casesPath, "TOLK", count);
        auto casos = db::Database::open(casesPath, {.key = "TOLK"});
        // Named as XLSX, pseudonymised as CSV: the hash costs the same in either format.
        for (const auto format : {reports::ExportFormat::Xlsx, reports::ExportFormat::Csv}) {
            const bool csv = format == reports::ExportFormat::Csv;
            {
                const bool pseudonyms = csv;
                const QString target = temp.filePath(csv ? "casos.csv" : "casos.xlsx");
                bench::resetPeak();
                QElapsedTimer timer;
                timer.start();
                reports::exportCases(*casos, *barems, target,
                                     {.format = format, .pseudonyms = pseudonyms});
                const double seconds = double(timer.nsecsElapsed()) / 1e9;
                std::printf("%-8d %-6s %-12s %10.2f %12.3f %14.1f %10.1f\n", count,
                            csv ? "CSV" : "XLSX", pseudonyms ? "pseudònims" : "noms", seconds,
                            seconds * 1000 / count, bench::peakMegabytes(),
                            double(QFileInfo(target).size()) / 1e6);
                std::fflush(stdout);
                QFile::remove(target);
            }
        }
        casos->close();
        QFile::remove(casesPath);
    }
    return 0;
}
