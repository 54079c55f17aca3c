#pragma once

#include <QString>

namespace tavex::db {

// The program's SQL as PostgreSQL reads it. The program writes what both
// engines read alike (names double-quoted as the schema spells them, each
// engine's own table definitions, null orders spelt out); what is left is
// what cannot be written so: `?` become `$1`, `$2`..., and InStr calls the
// session's function of the same meaning (pgSessionFunctions()), which the
// server finds only by its schema's name. Quoted text and quoted names are
// left alone. `parameters`, when given, gets the number of `?`.
QString pgTranslate(const QString &sql, int *parameters = nullptr);

// True for a statement that changes tables or columns.
bool pgChangesNames(const QString &sql);

// True for a statement that only reads: one SELECT that makes no table,
// locks no row and moves no sequence. Such a statement may be run again
// when its connection was lost. A SELECT calling a function of the
// schema's that writes is not told apart: call one within a transaction.
bool pgReadsOnly(const QString &sql);

// The statements that make InStr for one session, in the session's own
// temporary schema (so that no right on the database is needed): it folds
// case and accents as the file's InStr does.
QStringList pgSessionFunctions();

// Every character InStr folds (case and accents; the Latin letters a team
// types), and what it folds to, one for one.
void inStrFolding(QString *from, QString *to);

} // namespace tavex::db
