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
// the member sent, and keeps a case's number when it is saved. An import
// keeps the numbers it brings only as keptNumbers() says, and moves the
// numbering past them before it commits (moveNumberingPast).
namespace tavex::numbering {

// How far past the last number given a member's import may place a case:
// far enough for any file, never to the end of the numbers.
constexpr qint64 NeverGivenReach = 1000000;

// The numbers an import may keep: any number no case holds (the file; on
// the server, the database's owner and coordinators), or only numbers the
// server never gave, above its last and at most NeverGivenReach past it (a
// member's import on the server: a deleted case's number is never given
// to another case).
enum class KeptNumbers { AnyFree, NeverGiven };
KeptNumbers keptNumbers(db::Database &database);

// The server's functions that members call instead of touching the
// sequence: the last number given, whether this login's imports keep any
// free number, and the move of the numbering past the cases an import
// added. Each CREATE OR REPLACE, so that init brings them up to date.
QStringList serverFunctions();
// Their names with their arguments, for their rights.
QStringList serverFunctionNames();

// The last case number given out so far, 0 when none: a deleted case's
// number included, so that it is never given again. Throws db::DbError.
qint64 lastCaseNumber(db::Database &database);

// After an import added cases numbered up to `highest`, in its
// transaction: new cases are numbered after them. Throws db::DbError.
void moveNumberingPast(db::Database &database, qint64 highest);

} // namespace tavex::numbering
