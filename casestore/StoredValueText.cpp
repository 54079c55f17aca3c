/*
 * Renders a stored value that matches none of a panel's choices as plain text, and wraps that text
 * as the extra choice together with its hint.
 */
#include "casestore/StoredValueText.h"

#include "base/text/NumberText.h"

#include <cmath>

namespace tavex {

QString storedValueText(const QVariant &value)
{
    if (value.isNull())
        return missingFigure();
    switch (value.typeId()) {
    // A bool shows as 1 or 0, like a whole number.
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return value.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Infinity and NaN keep QVariant's own spelling. Fifteen significant digits show a stored
        // 0.1 as 0.1, without the noise of the binary double.
        if (!std::isfinite(number))
            return value.toString();
        // Locale-free: the same digits whatever the user's settings.
        return QString::number(number, 'g', 15);
    }
    default: break;
    }
    // Any other type falls back to QVariant's own text conversion.
    const QString text = value.toString();
    return text.isEmpty() ? QStringLiteral("«»") : text;
}

QString storedChoiceText(const QVariant &value)
{
    return QStringLiteral("%1 (valor desat)").arg(storedValueText(value));
}

QString storedChoiceHint()
{
    return QStringLiteral("Valor desat que no és a la llista: es conserva tal com és mentre no "
                          "en trieu un altre.");
}

} // namespace tavex
