#pragma once

#include <QString>
#include <QStringList>

namespace tavex::db {
class Database;
}

// The numbers of cases. On the file one program holds it, and its engine
// numbers each new case. On the team's server the numbering is the
// server's alone: members have no right on the sequence, and the trigger
// on Alumne gives a member's new case the server's next number whatever
// the member sent, and keeps a case's number when it is saved. Only the
// database's owner, and an import by a coordinator, keep numbers of their
// own; the trigger then moves the sequence past them.
namespace tavex::numbering {

// The server's functions that members call instead of reading the
// sequence: the last number given, and whether this login's imports keep
// their numbers. Each CREATE OR REPLACE, so that init brings them up to date.
QStringList serverFunctions();
// Their names with their arguments, for their rights.
QStringList serverFunctionNames();

// The last case number given out so far, 0 when none: a deleted case's
// number included, so that it is never given again. Throws db::DbError.
qint64 lastCaseNumber(db::Database &database);

// Whether the cases an import adds to `database` may keep their numbers:
// always on the file; on the server for its owner and for coordinators,
// while a member's import gets the server's numbers. Throws db::DbError.
bool importsKeepNumbers(db::Database &database);

} // namespace tavex::numbering
