/*
 * Number text helpers: reading the digits a text begins with, the mark for a missing figure, and a
 * figure rewritten for a screen reader.
 */
#include "base/text/NumberText.h"

#include <limits>

namespace tavex {

qint64 leadingNumber(const QString &text)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        const int digit = c.unicode() - u'0';
        // value * 10 + digit exceeds max exactly when value > (max - digit) / 10, so this is
        // tested before multiplying; once at max, later digits keep it there.
        value = value > (max - digit) / 10 ? max : value * 10 + digit;
    }
    return value;
}

QString missingFigure()
{
    return QStringLiteral("—");
}

QString spokenFigure(const QString &shown)
{
    QString spoken;
    spoken.reserve(shown.size() + 1);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown[i];
        const bool separator = c == u'.' && i + 1 < shown.size() && shown[i + 1].isDigit();
        if (!separator) {
            spoken += c;
            continue;
        }
        // ".564" has no digit before the point, so it gets "0,564".
        if (i == 0 || !shown[i - 1].isDigit())
            spoken += u'0';
        spoken += u',';
    }
    return spoken;
}

} // namespace tavex
