#include "results/PredictionText.h"

#include "base/NumberText.h"

namespace tavex::results {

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

} // namespace tavex::results
