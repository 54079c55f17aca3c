/*
 * Writes the prediction figures of the results as text: the prognosis, the error as a percentage,
 * and the reason a prediction could not be calculated. prediccioRowText joins them with the type's
 * caption into one row string. Its index and error go through spokenFigure, the form a screen
 * reader is given.
 */
#include "results/PredictionText.h"

#include "base/text/NumberText.h"
#include "results/FigureText.h"
#include "scoring/norms/ScaleCodes.h"

namespace tavex::results {

QString pronosticText(const Prediccio &prediccio)
{
    // A prognosis needs the index, the positive reference and the error; if any is missing,
    // missingFigure() is written.
    if (!prediccio.index || !prediccio.refPositiva || !prediccio.errorPrediccio)
        return missingFigure();
    return prediccio.positiu ? QStringLiteral("POSITIU") : QStringLiteral("negatiu");
}

QString noCalculableText(SensePrediccio sense)
{
    switch (sense) {
    case SensePrediccio::Respostes: return QStringLiteral("no calculable: falten respostes");
    case SensePrediccio::Barems: return QStringLiteral("no calculable: falten barems");
    // Cap gives an empty text, so the row adds no bracket.
    case SensePrediccio::Cap: break;
    }
    return QString();
}

QString errorText(const Prediccio &prediccio)
{
    // The error is rounded to two places and followed by " %".
    return prediccio.errorPrediccio
               ? roundedFigureText(*prediccio.errorPrediccio, 2) + QStringLiteral(" %")
               : missingFigure();
}

QString prediccioRowText(int type, const Prediccio &prediccio)
{
    QString text = QStringLiteral("%1: índex %2, pronòstic %3, error %4")
                       .arg(norms::typeCaption(type), spokenFigure(indexText(prediccio)),
                            pronosticText(prediccio), spokenFigure(errorText(prediccio)));
    // A reason is added only when there is no index.
    const QString why = prediccio.index ? QString() : noCalculableText(prediccio.sense);
    if (!why.isEmpty())
        text += QStringLiteral(" (%1)").arg(why);
    return text;
}

} // namespace tavex::results
