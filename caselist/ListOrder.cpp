/*
 * Works out which order a header click gives and the sentence that tells a user the list's current
 * order.
 */
#include "caselist/ListOrder.h"

#include "caselist/CaseListModel.h"

namespace tavex::caselist {

ListOrder clickedOrder(const ListOrder &current, int column)
{
    // A second click on the same column flips the direction; any other column starts ascending.
    if (current.column == column)
        return {column, !current.descending};
    return {column, false};
}

QString orderDescription(const ListOrder &order)
{
    return QStringLiteral("Ordenada per %1, en ordre %2")
        .arg(CaseListModel::headerText(order.column),
             order.descending ? QStringLiteral("descendent") : QStringLiteral("ascendent"));
}

} // namespace tavex::caselist
