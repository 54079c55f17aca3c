#pragma once

#include <QHash>
#include <QString>

namespace tavex::db {

// The program's SQL as PostgreSQL reads it. Quoted text is left alone;
// `[name]`, `"name"` and a bare word that names a table or column of the
// schema (`names`: lower case -> spelling) become that name double-quoted
// as the schema spells it, since the server folds bare names to lower case
// and the file does not; `?` become `$1`, `$2`...; InStr and IsNull call the
// session's functions of the same meaning (pgSessionFunctions()); LIKE is
// ILIKE, case-blind as on the file. In CREATE TABLE and ALTER TABLE the
// file's column types become the server's: INTEGER PRIMARY KEY
// AUTOINCREMENT an identity key, INTEGER bigint, REAL double precision,
// TEXT(n) text. INSERT OR IGNORE is an INSERT ... ON CONFLICT DO NOTHING.
// `parameters`, when given, gets the number of `?`.
QString pgTranslate(const QString &sql, const QHash<QString, QString> &names,
                    int *parameters = nullptr);

// True for a statement that changes tables or columns.
bool pgChangesNames(const QString &sql);

// The statements that make InStr and IsNull for one session, in the
// session's own temporary schema (so that no right on the database is
// needed): InStr folds case and accents as the file's InStr does.
QStringList pgSessionFunctions();

// Every character InStr folds (case and accents; the Latin letters a team
// types), and what it folds to, one for one.
void inStrFolding(QString *from, QString *to);

} // namespace tavex::db
