#pragma once

#include <QString>
#include <QStringList>

namespace tavex::db {
class Database;
}

// The team's database on a PostgreSQL server: its tables, its two roles and
// their rights, all made in one place, and the members' logins.
namespace tavex::team {

// Members read and write cases and read the norms; the coordinator also
// reads the change log (table Canvis) and writes the norms.
inline const QString MemberRole = QStringLiteral("tavex_membre");
inline const QString CoordinatorRole = QStringLiteral("tavex_coordinador");

// The tables of the team's database, the change log's trigger included.
QStringList schemaStatements();
// The rights of the two roles on those tables.
QStringList grantStatements();

// What a step did, in Catalan. `changed` is false when it found everything
// done already or refused; nothing was changed then.
struct Outcome {
    bool ok = false;
    bool changed = false;
    QString text;
};

// Makes the schema and the two roles in one transaction on an empty
// database. A database set up already gets what this version adds: the
// tables it lacks, the server's functions (the triggers') as this version
// has them, and the roles' rights; the outcome names what changed, and
// says nothing changed when it found it all in place. One that holds any
// other table is refused, naming its tables. Throws db::DbError when the
// server refuses (no right to make roles, connection lost).
Outcome initTeamDatabase(db::Database &database);

// Adds a login `user` to `teamRole` (MemberRole or CoordinatorRole) with
// `password`, which is encrypted here and only its hash goes to the server.
// The name travels as a quoted identifier, whatever it holds. Throws
// db::DbError when the server refuses.
Outcome addTeamLogin(db::Database &database, const QString &user, const QString &password,
                     const QString &teamRole);

} // namespace tavex::team
