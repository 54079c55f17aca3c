// Scoring one case against the shipped norms (build/bin/Barems.mdb): the
// score table, the centiles at every age, the five predictions and the
// distribution graphs of the seven scales at the case's norm age, as the
// results sheet, the profile and the centile graph ask for them. Each part
// and the whole are timed over realistic cases, one case a run; the median
// is reported.
//
//   bench_scoring [runs]      default: 201 runs
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "bench/BenchArgs.h"
#include "bench/CaseGenerator.h"
#include "casestore/AlumneTable.h"
#include "scoring/CaseAnswers.h"
#include "scoring/Distribucio.h"
#include "scoring/Prediction.h"
#include "scoring/ScaleScoring.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tavex;

namespace {

struct StoredCase {
    scoring::ItemAnswers answers;
    int edat;
    scoring::Puntuacions scores{};
};

std::vector<StoredCase> realisticCases(const QString &folder, int count)
{
    const QString path = folder + "/TAVEX-Kelmar.mdb";
    bench::generateCases(path, "TOLK", count);
    auto database = db::Database::open(path, {.key = "TOLK"});
    auto rows = database->openRecordset("Alumne");
    std::vector<StoredCase> cases;
    for (; !rows->eof(); rows->moveNext())
        cases.push_back({scoring::readItemAnswers(*rows), rows->field(alumne::Edat).toInt(), {}});
    return cases;
}

// Median time in milliseconds of `step` over `runs` runs, run r scoring case r.
double medianMs(int runs, const std::vector<StoredCase> &cases,
                const std::function<void(const StoredCase &)> &step)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        step(cases[std::size_t(r) % cases.size()]);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = bench::benchArgs(argc, argv, 201, {}).runs;

    QTemporaryDir temp;
    const auto barems =
        bench::openNormsCopy(QStringLiteral(TAVEX_BIN_DIR "/Barems.mdb"), temp.path());
    if (!barems)
        return 1;
    const std::vector<StoredCase> cases = realisticCases(temp.path(), 50);

    const double scores = medianMs(runs, cases, [&](const StoredCase &c) {
        scoring::CalculaPuntuacions(c.answers, c.edat, *barems);
    });
    // The centiles by age start from the direct scores, worked out beforehand.
    std::vector<StoredCase> scored = cases;
    for (StoredCase &c : scored)
        c.scores = scoring::CalculaPuntuacions(c.answers, c.edat, *barems);
    const double byAge = medianMs(runs, scored, [&](const StoredCase &c) {
        scoring::lookUpCentilsPerEdat(c.scores, *barems);
    });
    const double predictions = medianMs(
        runs, cases, [&](const StoredCase &c) { scoring::predict(c.answers, c.edat, *barems); });
    const double distributions = medianMs(runs, cases, [&](const StoredCase &c) {
        for (int scale = 1; scale <= norms::ScaleCount; ++scale)
            scoring::distribucioAt(*barems, scale, norms::edatBarem(c.edat));
    });
    const double whole = medianMs(runs, cases, [&](const StoredCase &c) {
        const scoring::Puntuacions p = scoring::CalculaPuntuacions(c.answers, c.edat, *barems);
        scoring::lookUpCentilsPerEdat(p, *barems);
        scoring::predict(c.answers, c.edat, *barems);
        for (int scale = 1; scale <= norms::ScaleCount; ++scale)
            scoring::distribucioAt(*barems, scale, norms::edatBarem(c.edat));
    });

    std::printf("scoring one case, median of %d runs: scores %.3f ms | centiles by age %.3f ms | "
                "predictions %.3f ms | 7 distributions %.3f ms | all together %.3f ms\n",
                runs, scores, byAge, predictions, distributions, whole);
    barems->close();
    return 0;
}
