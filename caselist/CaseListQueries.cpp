#include "caselist/CaseListQueries.h"

namespace tavex::caselist {

QString orderSql(const QString &ordre)
{
    if (ordre == ordreAlfa())
        return QStringLiteral("SELECT * FROM Alumne ORDER BY [EAP],[AnyNaix],[Inicials],[Referència]");
    return QStringLiteral("SELECT * FROM Alumne ORDER BY [Referència],[EAP],[AnyNaix],[Inicials]");
}

QString toggledOrder(const QString &ordre)
{
    return ordre == ordreAlfa() ? ordreNum() : ordreAlfa();
}

QString openCaseSql()
{
    return QStringLiteral("SELECT * FROM Alumne WHERE [Referència]=?");
}

qint64 leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Eighteen digits always fit; a longer run is no reference of ours.
    qint64 value = 0;
    for (int digits = 0; i < text.size() && digits < 18; ++i, ++digits) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

} // namespace tavex::caselist
