#include "caselist/CaseListQueries.h"

namespace tavex::caselist {

QString orderSql(const QString &ordre)
{
    if (ordre == ordreAlfa())
        return QStringLiteral(
            "SELECT * FROM Alumne ORDER BY [EAP],[AnyNaix],[Inicials],[Referència]");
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

} // namespace tavex::caselist
