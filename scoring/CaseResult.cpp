/*
 * Scores one case: blank items are counted per answer block, then, given an age, the direct scores
 * come from the answers alone and, given norms, the full scores, centiles, predictions and
 * per-scale distributions follow. Both scoreCase forms go through scoreWith; the Database form
 * wraps it in a NormReader that lives only for that call. A norms read error is caught and yields
 * a partial result carrying it.
 */
#include "scoring/CaseResult.h"

#include "casestore/AlumneTable.h"

#include "scoring/CaseAnswers.h"
#include "scoring/Distribucio.h"
#include "scoring/Prediction.h"
#include "scoring/ScaleScoring.h"
#include "scoring/norms/NormsDatabase.h"

#include <QStringList>

namespace tavex::scoring {

int BlankCounts::total() const
{
    int sum = 0;
    for (int n : perBlock)
        sum += n;
    return sum;
}

BlankCounts countBlanks(const ItemAnswers &answers)
{
    BlankCounts blanks;
    for (std::size_t block = 0; block < AnswerRows.size(); ++block) {
        const AnswerRow &row = AnswerRows[block];
        // Converts the block's first column to an item number: a block starting at itemColumn(1)
        // starts at item 1.
        const int first = row.firstColumn - alumne::itemColumn(1) + 1; // item number
        for (int item = first; item < first + row.items; ++item)
            if (!answers[std::size_t(item - 1)])
                ++blanks.perBlock[block];
    }
    return blanks;
}

namespace {

CaseResult scoreWith(const CaseHeading &stored, const ItemAnswers &answers, NormReader *barems)
{
    CaseResult result;
    result.heading = stored;
    result.answers = answers;
    result.blanks = countBlanks(answers);
    if (!stored.edatCas)
        return result; // no age to score at: no figure at all, and the notice says why
    // The direct scores need only the answers: a damaged norms file still shows them.
    result.puntuacions.directa = directScores(answers);
    if (!barems)
        return result; // no norms to score against: only the direct scores
    try {
        result.illustrativeNorms = barems->illustrative();
        const int edatCas = *stored.edatCas;
        // This replaces the direct-only table set above with the full one.
        result.puntuacions = CalculaPuntuacions(answers, edatCas, *barems);
        result.centilsPerEdat = lookUpCentilsPerEdat(result.puntuacions, *barems);
        result.prediccions = predict(answers, edatCas, *barems);
        const int edat = norms::edatBarem(edatCas);
        for (int s = 1; s <= norms::ScaleCount; ++s) {
            // Index 0 of edat and poblacio stays default; only scales 1..ScaleCount are filled.
            result.edat[std::size_t(s)] = barems->distribucioAt(s, edat);
            result.poblacio[std::size_t(s)] = barems->distribucioAt(s, norms::PopulationAge);
        }
    } catch (const db::DbError &error) {
        // A fresh result is built so that nothing read from the norms before the throw, such as
        // illustrativeNorms or the centiles, reaches the partial one.
        CaseResult partial;
        partial.heading = stored;
        partial.answers = answers;
        partial.blanks = result.blanks;
        partial.puntuacions.directa = directScores(answers);
        partial.normsFailure = error;
        return partial;
    }
    return result;
}

} // namespace

CaseResult scoreCase(const CaseHeading &stored, const ItemAnswers &answers, db::Database *barems)
{
    if (!barems)
        return scoreWith(stored, answers, nullptr);
    NormReader reader(*barems);
    return scoreWith(stored, answers, &reader);
}

CaseResult scoreCase(const CaseHeading &stored, const ItemAnswers &answers, NormReader &barems)
{
    return scoreWith(stored, answers, &barems);
}

} // namespace tavex::scoring
