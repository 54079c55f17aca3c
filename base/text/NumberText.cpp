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
        value = value > (max - digit) / 10 ? max : value * 10 + digit;
    }
    return value;
}

QString missingFigure()
{
    return QStringLiteral("—");
}

} // namespace tavex
