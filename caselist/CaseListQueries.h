#pragma once

#include <QString>

namespace tavex::caselist {

// The two orders of the case list, by the names the list keeps in OrdreLlista.
inline QString ordreAlfa()
{
    return QStringLiteral("Alfa");
}
inline QString ordreNum()
{
    return QStringLiteral("Num");
}

// The query that lists every case in `ordre` ("Alfa": team, birth year, name,
// reference; anything else: reference first).
QString orderSql(const QString &ordre);

// The order a header click switches to: back to "Alfa" from anything else.
QString toggledOrder(const QString &ordre);

// The query that opens one case; its one parameter is the case's reference.
QString openCaseSql();

} // namespace tavex::caselist
