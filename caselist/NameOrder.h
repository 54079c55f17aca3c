#pragma once

#include "caselist/ListRow.h"

#include <vector>

namespace tavex::caselist {

// Puts the names of each run of rows with the same team and birth year in the
// order a Catalan reader expects: letter case and accents do not split the
// alphabet ("alba, àlex, Àngel, Bernat, Zoe"); equal names keep reference
// order. The runs themselves stay where they are. The engine orders names by
// their bytes, and the database keeps no collation of ours, so that standard
// tools can still read its indexes; the order is therefore made here, with
// one sort key per row.
void orderNamesWithinGroups(std::vector<ListRow> &rows);

} // namespace tavex::caselist
