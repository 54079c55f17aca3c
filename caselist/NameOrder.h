#pragma once

#include "caselist/ListOrder.h"
#include "caselist/ListRow.h"

#include <QString>
#include <vector>

namespace tavex::caselist {

// Puts the names of a list in `order` the way a Catalan reader expects them:
// letter case and accents do not split the alphabet ("alba, àlex, Àngel,
// Bernat, Zoe"). In the order by team (EAP) the names within each run of
// rows with the same team and birth year, the runs staying where they are;
// in the order by name ("Alumne/a") or by who saved ("Desat per") the whole
// list by that column, the way the order goes. Equal names keep the order
// of their case numbers, upwards. Any other order is left as it is. The
// engine orders names by their bytes, and the database keeps no collation
// of ours, so that standard tools can still read its indexes; the order is
// therefore made here.
void orderNames(std::vector<ListRow> &rows, const ListOrder &order);

// Each name's place among the different `names` in Catalan order; names
// that read alike share one.
std::vector<int> nameRanks(const std::vector<QString> &names);

// The same order as orderNames() for rows given by their parts: row i is
// case `references[i]`, in run `runs[i]` (a run's rows are next to each
// other, their run numbers rising; empty when the whole list is one run),
// its name's rank `ranks[i]` (nameRanks). Returns the rows' places in the
// new order.
std::vector<std::size_t> readingOrder(const std::vector<qint64> &references,
                                      const std::vector<int> &runs, const std::vector<int> &ranks,
                                      bool descending);

// Whether `order` puts names in reading order (the orders by team, by name
// and by who saved).
bool ordersNames(const ListOrder &order);

} // namespace tavex::caselist
