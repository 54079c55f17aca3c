/*
 * Turns a case's item answers into a prediction per exceptionality type from the Predictors rows
 * of its norm age, then into a prognosis and a profile bar length. predict reads the rows once
 * through a NormReader (the Database overload builds one for the call), computes each index with
 * predictionIndex and the prognosis with isPositive; barFactor works on a finished Prediccio.
 */
#include "scoring/Prediction.h"

#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "scoring/CaseAnswers.h"
#include "scoring/NormReader.h"

#include <algorithm>
#include <cmath>

namespace tavex::scoring {
namespace {

// Empty when an item the prediction needs (its coefficient is not 0) is
// unanswered: nothing can be predicted then.
std::optional<float> predictionIndex(const PredictorValues &row, const ItemAnswers &answers)
{
    float index = row.constant;
    for (int item = 1; item <= norms::ItemCount; ++item) {
        const float coefficient = row.coefficients[std::size_t(item - 1)];
        const std::optional<int> &answer = answers[std::size_t(item - 1)];
        // A coefficient of 0 makes the item irrelevant, so its gap is skipped; any other
        // coefficient needs the answer.
        if (!answer) {
            if (coefficient != 0.0f)
                return std::nullopt;
            continue;
        }
        index += float(*answer) * coefficient;
    }
    return index;
}

} // namespace

bool isPositive(float index, float refPositiva, float errorPrediccio)
{
    // Example: RefPositiva -1.2 and error 10 give a threshold of -0.12; an index of -0.5 is below
    // it and positive, -0.1 is not, and an index of 0 is never positive.
    const float threshold = refPositiva * errorPrediccio / 100.0f;
    if (index < 0.0f && refPositiva < 0.0f)
        return index < threshold;
    if (index > 0.0f && refPositiva > 0.0f)
        return index > threshold;
    return false;
}

Prediccions predict(const ItemAnswers &answers, int edatCas, NormReader &barems)
{
    Prediccions predictions{};
    // Every item may enter a prediction: one that is no answer leaves none.
    if (!itemsOutOfRange(answers).empty())
        return predictions;
    const PredictorsAtAge &rows = barems.predictorsAt(norms::edatBarem(edatCas));
    for (int type = 1; type <= norms::TypeCount; ++type) {
        const std::optional<PredictorValues> &row = rows[std::size_t(type)];
        if (!row)
            continue;
        Prediccio &p = predictions[std::size_t(type)];
        p.index = predictionIndex(*row, answers);
        // sense is left at its default, Barems, only for the types skipped above for a missing
        // row.
        p.sense = p.index ? SensePrediccio::Cap : SensePrediccio::Respostes;
        p.refPositiva = row->refPositiva;
        p.refNegativa = row->refNegativa;
        p.errorPrediccio = row->errorPrediccio;
        // positiu needs all three values, so a row with an empty RefPositiva or error is never
        // positive.
        p.positiu = p.index && p.refPositiva && p.errorPrediccio
                    && isPositive(*p.index, *p.refPositiva, *p.errorPrediccio);
    }
    return predictions;
}

Prediccions predict(const ItemAnswers &answers, int edatCas, db::Database &barems)
{
    NormReader reader(barems);
    return predict(answers, edatCas, reader);
}

std::optional<float> barFactor(const Prediccio &prediction)
{
    if (!prediction.index || !prediction.refPositiva || !prediction.refNegativa
        || *prediction.refPositiva == 0.0f || *prediction.refNegativa == 0.0f)
        return std::nullopt;
    const float index = *prediction.index, positive = *prediction.refPositiva;
    const bool sameSign = (index < 0.0f && positive < 0.0f) || (index > 0.0f && positive > 0.0f);
    // Example: index -1.5 and RefPositiva -1.0 give -1.5; index 0.9 and RefNegativa 1.2 give 0.75;
    // index -3 and RefPositiva -1 give -3, clamped to -2.
    const float factor = sameSign ? -index / positive : index / *prediction.refNegativa;
    return std::clamp(factor, -2.0f, 2.0f);
}

} // namespace tavex::scoring
