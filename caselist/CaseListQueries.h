#pragma once

#include "caselist/ListOrder.h"

#include <QString>
#include <QStringList>

namespace tavex::caselist {

// The query that lists every case in `order`. Both engines give the same
// order for it, a missing value first (ascending); names are bytes to the
// engine and are put in reading order afterwards (NameOrder.h). On the
// file an index holds each order's terms (alumne::indexStatements) and the
// list's fields. Only `fields` when given, else every column.
QString orderSql(const ListOrder &order, const QStringList &fields = {});

// The query that opens one case; its one parameter is the case's reference.
QString openCaseSql();

} // namespace tavex::caselist
