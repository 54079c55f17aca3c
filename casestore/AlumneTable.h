#pragma once

#include <QString>
#include <QStringList>

namespace tavex {

// Table Alumne: one row per case, 138 columns whose order is part of the
// format (columns are read by ordinal as well as by name). The last,
// DataDesat, came after the others: a file made before it has 137 until the
// program opens it (upgradeAlumne), and a case saved before it has Null.
namespace alumne {

constexpr int Referencia = 0;
constexpr int EAP = 1;
constexpr int Inicials = 2;
constexpr int AnyNaix = 3;
constexpr int TEscol = 4;
constexpr int TCas = 5;
constexpr int FirstInternalResource = 6;  // 9 columns
constexpr int FirstExternalResource = 15; // 5 columns
constexpr int GC01 = 20;
constexpr int GC02 = 21;
constexpr int GC03 = 22;
constexpr int GC04 = 23;
constexpr int FirstDescriptive = 24; // 19 columns
// The table's name, for code below this layer that is handed it.
inline QString tableName()
{
    return QStringLiteral("Alumne");
}

constexpr int FirstItem = 43;        // item k (1..93) at 42 + k
constexpr int ItemCount = 93;
constexpr int Edat = 136;
constexpr int DataDesat = 137; // the moment of the last save (casestore/SaveDate.h)
constexpr int ColumnCount = 138;
// What every file of table Alumne has, from before DataDesat.
constexpr int ColumnsBeforeDataDesat = 137;
// The team's server keeps two columns more, after DataDesat: Versio, counted
// up by every save of the case so that a save over another member's is
// refused (casestore/CaseVersion.h), and DesatPer, the server user who saved
// the case last. The file has neither: one program holds it at a time.
constexpr int Versio = 138;
constexpr int DesatPer = 139;
constexpr int ServerColumnCount = 140;

constexpr int itemColumn(int item)
{
    return 42 + item;
}

const QStringList &columnNames();
// CREATE TABLE and indexes for an empty case database: the file's, or with
// `server` the team server's (the same, and Versio and DesatPer), with the
// table of import marks and what drops them (casestore/ImportMarks.h).
// Each written in its engine's own types.
QStringList createStatements(bool server = false);
// The team server's change log: table Canvis (who, when, which case, what:
// INSERT, UPDATE with the names of the columns whose values changed, or
// DELETE) and the triggers on Alumne that write it, stamp Versio and
// DesatPer on every save, keep the import marks and give new cases the
// server's numbers (casestore/CaseNumbering.h), so that no client can skip
// any; and the function that tells members who deleted a case
// (casestore/DeletedCases.h). In createStatements(true).
QStringList changeLogStatements();
// The triggers' function alone, as CREATE OR REPLACE: what a team database
// set up before the import marks gets from "tavex-servidor init".
QString changeLogFunction();
// The indexes alone (each "IF NOT EXISTS"), the file's or with `server` the
// server's, also run on every opening so that a database made before an
// index existed gets it.
QStringList indexStatements(bool server);

} // namespace alumne

namespace db {
class Database;
}

// Brings a case database made by an earlier version up to this one: adds
// the column DataDesat when it lacks it (its cases keep it empty), the
// indexes, and on the file the table of import marks with its triggers.
// Run at every opening for writing, in one transaction.
void upgradeAlumne(db::Database &database);

// Makes table Alumne and its indexes in `database`, file or server, in one
// transaction.
void createAlumne(db::Database &database);

// Writes a new, empty, encrypted case database at `path`. The file must not exist.
void createCaseDatabase(const QString &path, const QString &key);

} // namespace tavex
