/*
 * Fills one case's results from its item answers, heading and norms database. Without a case age,
 * only the heading and an age warning with no figures are set. Otherwise the scoring runs first,
 * and the centiles by age, the predictions and the distributions are then derived from it and from
 * the norms.
 */
#include "reports/ResultsReport.h"

#include "scoring/CaseAnswers.h"
#include "scoring/Distribucio.h"
#include "scoring/Prediction.h"
#include "scoring/ScaleScoring.h"

namespace tavex::reports {

ResultsReport computeResultsReport(const scoring::ItemAnswers &answers,
                                   const scoring::CaseHeading &heading, db::Database &barems)
{
    ResultsReport report;
    report.heading = heading;
    if (!heading.edatCas) {
        report.puntuacions = scoring::senseXifres(scoring::avisSenseEdat());
        return report;
    }
    const int edatCas = *heading.edatCas;
    report.puntuacions =
        scoring::CalculaPuntuacions(answers, edatCas, barems, scoring::CentileOfZero::LookedUp);
    report.centilsPerEdat = scoring::centilsPerEdat(report.puntuacions, barems);
    report.prediccions = scoring::prediccions(answers, edatCas, barems);
    const int edat = norms::edatBarem(edatCas);
    // Each scale's two distributions are stored under its own number, counted from 1 up to
    // ScaleCount.
    for (int s = 1; s <= norms::ScaleCount; ++s) {
        report.edat[std::size_t(s)] = scoring::distribucio(barems, s, edat);
        report.poblacio[std::size_t(s)] = scoring::distribucio(barems, s, norms::PopulationAge);
    }
    return report;
}

} // namespace tavex::reports
