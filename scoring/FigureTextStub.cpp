// TEMPORARY STAND-IN: delete this file when the real figure text
// (scoring/FigureText.cpp) is merged. It exists only so that the drawing
// procedures link and can be tested before then.
#include "scoring/FigureText.h"

#include <algorithm>
#include <cmath>

namespace tavex::scoring {
namespace {

// Plain decimal notation: "." as separator, no trailing zeros, no "0"
// before the point.
QString plain(double v, int decimals)
{
    QString text = QString::number(v, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    if (text.startsWith(QStringLiteral("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QStringLiteral("-0.")))
        text.remove(1, 1);
    return text;
}

} // namespace

QString figureText(double v, bool zeroFill)
{
    QString text = plain(std::nearbyint(v * 1000) / 1000, 3);
    const qsizetype point = text.indexOf(u'.');
    if (zeroFill && point >= 0)
        while (text.size() - point - 1 < 3)
            text.append(u'0');
    return text;
}

QString plainNumberText(double v)
{
    if (v == 0 || !std::isfinite(v))
        return plain(v, 0);
    // Seven significant digits.
    const int magnitude = int(std::floor(std::log10(std::fabs(v))));
    return plain(v, std::max(0, 6 - magnitude));
}

} // namespace tavex::scoring
