#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tavex::db {
class Database;
}

// Who deleted a case, and when. On the team's server the change log
// (table Canvis) keeps every delete, and members may not read it: a
// function of the server tells them these two, of one case.
namespace tavex::deletedcases {

struct Deletion {
    QString by;                  // the member who deleted it
    std::optional<QDateTime> at; // local time
};

// The server's function, CREATE OR REPLACE, so that init brings it up to
// date; its name with its argument, for its rights.
QString serverFunction();
QString serverFunctionName();

// Who deleted case `referencia` last and when; empty on the file, on a
// team database set up before the function, and when the log has no
// delete of it. Throws db::DbError.
std::optional<Deletion> lastDeletion(db::Database &database, qint64 referencia);

} // namespace tavex::deletedcases
