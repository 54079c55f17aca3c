#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include "base/database/Params.h"

#include <memory>

// A case that came in by an import says so until someone saves it: who
// brought it in and when. The marks live in a table of their own,
// Importats ("Referència", "Usuari", "Moment" in seconds since 1970 UTC),
// so that table Alumne keeps the columns every reader of the format knows.
// On the file the program notes the system's user. On the team's server
// the server notes the member logged in and its own clock, and members
// may only read the table: nobody can say someone else imported a case.
// A save or a delete of a case drops its mark; triggers on Alumne do it on
// both, whoever writes, so no client can leave a mark behind.

namespace tavex {

namespace db {
class Cursor;
class Database;
} // namespace db

struct ImportMark {
    QString by;   // the system's user on the file, the member on the server
    QDateTime at; // local time
};

// By case number.
using ImportMarks = QHash<qint64, ImportMark>;

namespace importmarks {

// Table Importats, "IF NOT EXISTS", in the file's types or with `server`
// the server's.
QString tableStatement(bool server);
// On the file: the table and the triggers that drop a mark when its case
// is saved or deleted, each "IF NOT EXISTS". The server's triggers are in
// the change log's function (alumne::changeLogFunction).
QStringList fileStatements();
// The setting of the server's session that an import turns on for its
// transaction: the server then marks the cases inserted as imported.
QString importingSetting();

} // namespace importmarks

// Every mark of `database`, in one query; none when it has no table
// Importats (a database from before it). Throws db::DbError.
ImportMarks readImportMarks(db::Database &database);

// Whether the cases an import adds to `database` can be marked: always on
// the file (the table is made when missing); on a team database set up
// before the marks, not until its owner runs "tavex-servidor init".
bool canMarkImports(db::Database &database);

// Marks the cases an import adds, in the import's transaction. Made
// before its first insert: on the file it makes table Importats and its
// triggers when missing; on the server it tells the server that the rows
// inserted next are imported. Throws db::DbError.
class ImportMarker {
public:
    // `by` and `at` are for the file: the server notes its own.
    ImportMarker(db::Database &database, const QString &by, const QDateTime &at);
    ~ImportMarker();
    ImportMarker(const ImportMarker &) = delete;
    ImportMarker &operator=(const ImportMarker &) = delete;

    // After the import inserted case `reference`: notes it on the file;
    // nothing on the server, whose trigger has noted it.
    void noteImported(qint64 reference);

private:
    db::Database &m_database;
    db::Params m_values;
    std::unique_ptr<db::Cursor> m_insert;
};

// The list's texts for an imported case not saved since: "importat" (in
// the column of the save's date, as narrow as a date), "importat per anna" (in
// the column of who saved it, on the server), and the whole of it, "Importat
// per anna el 14/12/2026 a les 10:03. Ningú no l'ha desat des d'aleshores."
QString importedDateText(const ImportMark &mark);
QString importedByText(const ImportMark &mark);
QString importedText(const ImportMark &mark);

} // namespace tavex
