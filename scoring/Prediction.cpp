#include "scoring/Prediction.h"

#include "scoring/FigureText.h"
#include "scoring/norms/NormTables.h"
#include "shell/database/Database.h"
#include "shell/database/Recordset.h"

#include <algorithm>
#include <cmath>

namespace tavex::scoring {
namespace {

// Number of a Predictors field in single precision; Null or text reads as 0.
float single(const QVariant &value)
{
    return float(value.toDouble());
}

std::optional<float> reference(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const float v = float(value.toDouble(&ok));
    return ok && std::isfinite(v) ? std::optional<float>(v) : std::nullopt;
}

// Empty when an item the prediction needs (its coefficient is not 0) is
// unanswered: nothing can be predicted then.
std::optional<float> predictionIndex(const db::Recordset &row, const ItemAnswers &answers)
{
    float index = single(row.field(norms::predictors::Constant));
    for (int item = 1; item <= norms::ItemCount; ++item) {
        const float coefficient = single(row.field(norms::predictors::itemOrdinal(item)));
        const std::optional<int> &answer = answers[std::size_t(item - 1)];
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
    const float threshold = refPositiva * errorPrediccio / 100.0f;
    if (index < 0.0f && refPositiva < 0.0f)
        return index < threshold;
    if (index > 0.0f && refPositiva > 0.0f)
        return index > threshold;
    return false;
}

Prediccions prediccions(const ItemAnswers &answers, int edatCas, db::Database &barems)
{
    Prediccions predictions{};
    const int edat = norms::edatBarem(edatCas);
    // All five types of the age at once; their values are read by column order.
    const auto rows =
        barems.openQuery(QStringLiteral("SELECT * FROM Predictors WHERE Edat = ?"), {edat});
    if (rows->fieldCount() < norms::predictors::ColumnCount)
        return predictions; // not a Predictors table this program can read
    std::array<bool, norms::TypeCount + 1> seen{};
    for (; !rows->eof(); rows->moveNext()) {
        const int type =
            norms::typeIndexOf(rows->field(QStringLiteral("Tipus")).toString().toStdString());
        if (type == 0 || seen[std::size_t(type)])
            continue; // the first row of a type counts
        seen[std::size_t(type)] = true;
        Prediccio &p = predictions[std::size_t(type)];
        p.index = predictionIndex(*rows, answers);
        p.sense = p.index ? SensePrediccio::Cap : SensePrediccio::Respostes;
        p.refPositiva = reference(rows->field(norms::predictors::RefPositiva));
        p.refNegativa = reference(rows->field(norms::predictors::RefNegativa));
        p.errorPrediccio = reference(rows->field(norms::predictors::ErrorPrediccio));
        p.positiu = p.index && p.refPositiva && p.errorPrediccio
                    && isPositive(*p.index, *p.refPositiva, *p.errorPrediccio);
    }
    return predictions;
}

std::optional<float> barFactor(const Prediccio &prediction)
{
    if (!prediction.index || !prediction.refPositiva || !prediction.refNegativa
        || *prediction.refPositiva == 0.0f || *prediction.refNegativa == 0.0f)
        return std::nullopt;
    const float index = *prediction.index, positive = *prediction.refPositiva;
    const bool sameSign = (index < 0.0f && positive < 0.0f) || (index > 0.0f && positive > 0.0f);
    const float factor = sameSign ? -index / positive : index / *prediction.refNegativa;
    return std::clamp(factor, -2.0f, 2.0f);
}

QString pronosticText(const Prediccio &prediccio)
{
    if (!prediccio.index || !prediccio.refPositiva || !prediccio.errorPrediccio)
        return missingFigure();
    return prediccio.positiu ? QStringLiteral("POSITIU") : QStringLiteral("negatiu");
}

QString noCalculableText(SensePrediccio sense)
{
    switch (sense) {
    case SensePrediccio::Respostes: return QStringLiteral("no calculable: falten respostes");
    case SensePrediccio::Barems: return QStringLiteral("no calculable: falten barems");
    case SensePrediccio::Cap: break;
    }
    return QString();
}

QString errorText(float error, const QLocale &locale)
{
    QLocale format(locale);
    format.setNumberOptions(format.numberOptions() | QLocale::OmitGroupSeparator);
    return format.toString(double(error), 'g', 7) + QStringLiteral(" %");
}

} // namespace tavex::scoring
