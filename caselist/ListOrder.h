#pragma once

#include "caselist/ListRow.h"

#include <QString>

namespace tavex::caselist {

// An order of the case list: by one of its columns, one way or the other.
// Only that column's values go the other way in a descending order; the
// terms that follow it (birth year and name within a team) stay ascending,
// and cases that tie in every term follow their numbers upwards, so that
// the order is the same every time. A blank (missing) value comes before
// any other in an ascending order, after every other in a descending one.
struct ListOrder {
    int column = ListColumns::EAP;
    bool descending = false;

    bool operator==(const ListOrder &) const = default;
};

// The list's two first orders, "Alfa" (team, birth year, name) and "Num"
// (case number), both ascending.
inline ListOrder ordreAlfa()
{
    return {ListColumns::EAP, false};
}
inline ListOrder ordreNum()
{
    return {ListColumns::Refe, false};
}

// The order a click on `column`'s header gives: that column ascending, or
// the other way when the list is already ordered by it.
ListOrder clickedOrder(const ListOrder &current, int column);

// The order as a user is told it: "Ordenada per Alumne/a, en ordre
// descendent".
QString orderDescription(const ListOrder &order);

} // namespace tavex::caselist
