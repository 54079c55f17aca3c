#pragma once

#include "base/database/Database.h"

#include <QString>
#include <memory>
#include <optional>

namespace tavex::db {
class Recordset;
}

namespace tavex::search {

// The criteria ticked on the general data panel, with the values their
// fields hold. An unticked criterion is empty and stays out of the query.
struct Criteria {
    // The name fragment as typed; an empty fragment looks for cases without a name.
    std::optional<QString> name;
    std::optional<qint64> birthYear;
    std::optional<QString> team;
    std::optional<int> schooling; // list index, as stored
    std::optional<int> typology;  // list index, as stored

    bool any() const { return name || birthYear || team || schooling || typology; }
};

// A query over table Alumne: the SQL text with a `?` for every value, and
// the values in the same order.
struct Query {
    QString sql;
    db::Params params;
};

// The query that finds the cases meeting every ticked criterion, joined with
// " And " in the order name, birth year, team, schooling, typology. Nothing
// typed ever enters the SQL text. Empty when no criterion is ticked.
std::optional<Query> buildQuery(const Criteria &criteria);

// Runs the query on `cases`. When there are matches the first one is current.
std::unique_ptr<db::Recordset> findCases(db::Database &cases, const Query &query);

// Moves to the next match and returns true; on the last match returns false
// and stays there.
bool moveToNextMatch(db::Recordset &matches);

// The five identification fields of the current match: the name as the
// panel shows it, the others as stored, for the panel to show a value no
// entry of its list stands for as it is.
struct FoundCase {
    qint64 referencia = 0;
    QString name;
    QVariant birthYear;
    QVariant team;
    QVariant schooling;
    QVariant typology;
};
FoundCase readFoundCase(const db::Recordset &matches);

} // namespace tavex::search
