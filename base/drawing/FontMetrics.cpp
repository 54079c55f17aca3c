#include "base/drawing/FontMetrics.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <cmath>

namespace tavex::drawing {

namespace {

QString cacheKey(const FontStyle &font)
{
    return font.Name + u'|' + QString::number(font.Size, 'g', 10)
           + (font.Bold ? QStringLiteral("|b") : QStringLiteral("|"));
}

// Measuring is asked for thousands of times while a sheet is drawn; the
// fonts in use are few, so their metrics are kept. Drawing runs on the one
// user-interface thread.
const QFontMetricsF &metricsFor(const FontStyle &font)
{
    static QHash<QString, QFontMetricsF> cache;
    const QString key = cacheKey(font);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QFontMetricsF(FontMetrics::qfont(font)));
    return *it;
}

} // namespace

QFont FontMetrics::qfont(const FontStyle &font)
{
    QFont f(font.Name);
    f.setPixelSize(std::max(1, int(std::lround(font.Size * 20))));
    f.setBold(font.Bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString FontMetrics::resolvedFamily(const FontStyle &font)
{
    return QFontInfo(qfont(font)).family();
}

double FontMetrics::textWidth(const FontStyle &font, const QString &text)
{
    return metricsFor(font).horizontalAdvance(text);
}

double FontMetrics::lineHeight(const FontStyle &font)
{
    return metricsFor(font).lineSpacing();
}

double FontMetrics::ascent(const FontStyle &font)
{
    return metricsFor(font).ascent();
}

} // namespace tavex::drawing
