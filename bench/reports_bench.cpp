// The printed documents as PDF files, as a team mails or archives them: the
// answers sheet, the results page and the centile graph page of realistic
// cases scored against the shipped norms (build/.../bin/Barems.mdb). Reports
// the median time to draw and write each document and the size of its file.
// The target is both results documents together under 300 KB and 200 ms.
//
//   bench_reports [runs]      default: 9 runs
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "bench/BenchArgs.h"
#include "bench/CaseGenerator.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseRecord.h"
#include "reports/ResultsReport.h"
#include "reports/printing/PrintJobs.h"
#include "scoring/CaseAnswers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavex;

namespace {

struct Run {
    double ms = 0;
    qint64 bytes = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Returns −1 unless the outcome succeeded and went to a PDF file, so no size is read for output
// that was not written to disk.
qint64 sizeOf(const drawing::PrintOutcome &outcome)
{
    return outcome.ok && outcome.toPdf ? QFileInfo(outcome.destination).size() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = bench::benchArgs(argc, argv, 9, {}).runs;

    QTemporaryDir temp;
    const QString casesPath = temp.filePath("TAVEX-Kelmar.mdb");
    // Generates as many cases as there are runs, so the loop below handles one case per run.
    bench::generateCases(casesPath, "TOLK", runs);
    auto cases = db::Database::open(casesPath, {.key = "TOLK"});
    const auto barems =
        bench::openNormsCopy(QStringLiteral(TAVEX_BIN_DIR "/Barems.mdb"), temp.path());
    if (!barems)
        return 1;
    const drawing::PrintTarget pdfFolder{temp.filePath("Impressions"), QStringLiteral("pdf")};

    std::vector<double> answersMs, resultsMs, scoringMs;
    std::vector<double> answersKb, pageKb, graphKb, bothKb;
    auto rows = cases->openRecordset("Alumne");
    for (; !rows->eof(); rows->moveNext()) {
        const LoadedCase loaded = readCase(*rows);
        CaseEntries entries;
        entries.eap = loaded.eap;
        entries.name = loaded.heading.name;
        // Dereferences the birth year directly, so every generated case must have one.
        entries.birthYear = QString::number(*loaded.heading.birthYear);
        entries.answers = loaded.answers;

        // This first timing covers building `who` and printing the answers sheet.
        QElapsedTimer timer;
        timer.start();
        const reports::PrintedCase who{entries.eap, rows->field("Referència").toLongLong(),
                                       entries.name};
        const std::vector<drawing::PrintOutcome> sheets =
            reports::printAnswersSheet(nullptr, pdfFolder, who, entries);
        answersMs.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        // Scoring is timed apart from drawing, so the table can show the two separately.
        const reports::ResultsReport report =
            scoring::scoreCase(loaded.heading, scoring::readItemAnswers(*rows), barems.get());
        scoringMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        const auto outcomes = reports::printResults(nullptr, pdfFolder, who, report,
                                                    reports::PerfilColumns::design());
        resultsMs.push_back(double(timer.nsecsElapsed()) / 1e6);

        // The results are expected as exactly two outcomes, the results page first and then the
        // graph page, as the sizes below read them; any other result ends the bench with status 1.
        if (sheets.size() != 1 || !sheets[0].ok || outcomes.size() != 2 || !outcomes[0].ok
            || !outcomes[1].ok) {
            std::fprintf(stderr, "printing failed\n");
            return 1;
        }
        const drawing::PrintOutcome &sheet = sheets[0];
        answersKb.push_back(double(sizeOf(sheet)) / 1024);
        pageKb.push_back(double(sizeOf(outcomes[0])) / 1024);
        graphKb.push_back(double(sizeOf(outcomes[1])) / 1024);
        bothKb.push_back(pageKb.back() + graphKb.back());
        // Files are removed after their sizes are read, so the PDF folder does not grow with every
        // case.
        for (const drawing::PrintOutcome &o : {sheet, outcomes[0], outcomes[1]})
            QFile::remove(o.destination);
    }

    std::printf("PDF documents of %d realistic cases, median\n", runs);
    std::printf("%-28s %10s %10s\n", "document", "ms", "KB");
    std::printf("%-28s %10.1f %10.1f\n", "answers sheet", median(answersMs), median(answersKb));
    std::printf("%-28s %10.1f %10s\n", "scoring for the results", median(scoringMs), "");
    std::printf("%-28s %10s %10.1f\n", "results page", "", median(pageKb));
    std::printf("%-28s %10s %10.1f\n", "centile graph page", "", median(graphKb));
    // The time is the sum of two medians, while the size is the median of each case's combined
    // size.
    const double ms = median(resultsMs) + median(scoringMs);
    const double kb = median(bothKb);
    std::printf("%-28s %10.1f %10.1f%s\n", "both results documents", ms, kb,
                ms < 200 && kb < 300 ? "" : "   over the target (200 ms, 300 KB)");
    return 0;
}
