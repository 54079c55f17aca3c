#pragma once

#include <QString>

// The SQL that reads and writes table Alumne, for every layer that asks it
// something (the case list, the case window, exports, imports). Names are
// double-quoted as the schema spells them, which both engines read alike.
namespace tavex::alumne {

// Every case, ordered by team, birth year, name and reference, a missing
// value before any other on both engines.
QString casesByTeamAndYearSql();
// Every case, ordered by reference.
QString casesByReferenceSql();
// One case; the one value is its reference.
QString caseByReferenceSql();
// Every case, in no particular order.
QString everyCaseSql();
// Every case with the file's own row number first (the file only).
QString everyCaseWithRowNumberSql();
// The bytes stored in `column` of the row with the file's row number given
// as the one value (the file only).
QString storedBytesSql(const QString &column);
// The number of cases.
QString caseCountSql();
// The team and reference of every case.
QString teamsAndReferencesSql();
// Who saved a case last, when, and its version (the server only); the
// one value is its reference.
QString savedByAndWhenSql();
// Inserts a case's first `width` columns, one value each.
QString insertCaseSql(int width);
// The cases meeting `conditions`, already joined.
QString casesWhereSql(const QString &conditions);

} // namespace tavex::alumne
