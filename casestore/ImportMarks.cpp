/*
 * Keeps and reads the marks of imported cases in table Importats. On the file, ImportMarker
 * creates the table and its triggers, then inserts one row per imported case through a single
 * cursor that is rerun for each case. On the server it only turns on a transaction-local setting,
 * and the server's own triggers do the marking. readImportMarks loads every mark into a hash keyed
 * by case number, and the text functions phrase one mark for the list.
 */
#include "casestore/ImportMarks.h"

#include "base/database/Cursor.h"
#include "base/database/Database.h"

namespace tavex {

namespace {

const QString &marksTable()
{
    static const QString name = QStringLiteral("Importats");
    return name;
}

} // namespace

namespace importmarks {

QString tableStatement(bool server)
{
    // The two statements differ only in their type names: bigint and text on the server, INTEGER
    // and TEXT on the file.
    if (server)
        return QStringLiteral("CREATE TABLE IF NOT EXISTS \"Importats\" (\n"
                              "  \"Referència\" bigint PRIMARY KEY,\n"
                              "  \"Usuari\" text NOT NULL,\n"
                              "  \"Moment\" bigint NOT NULL\n"
                              ")");
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"Importats\" (\n"
                          "  \"Referència\" INTEGER PRIMARY KEY,\n"
                          "  \"Usuari\" TEXT NOT NULL,\n"
                          "  \"Moment\" INTEGER NOT NULL\n"
                          ")");
}

QStringList fileStatements()
{
    // The table comes first because both triggers delete from it. ImportatDesat drops the mark
    // under both the old and the new reference, so a save that changes a case's number leaves a
    // mark under neither.
    return {
        tableStatement(false),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS \"ImportatDesat\" AFTER UPDATE ON \"Alumne\" "
                       "BEGIN DELETE FROM \"Importats\" WHERE \"Referència\" IN "
                       "(OLD.\"Referència\", NEW.\"Referència\"); END"),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS \"ImportatEsborrat\" AFTER DELETE ON "
                       "\"Alumne\" BEGIN DELETE FROM \"Importats\" WHERE \"Referència\" = "
                       "OLD.\"Referència\"; END"),
    };
}

QString importingSetting()
{
    return QStringLiteral("tavex.importa");
}

} // namespace importmarks

ImportMarks readImportMarks(db::Database &database)
{
    ImportMarks marks;
    // A database without the table gives an empty hash, not an error.
    if (!database.hasTable(marksTable()))
        return marks;
    auto rows = database.openCursor(
        QStringLiteral("SELECT \"Referència\", \"Usuari\", \"Moment\" FROM \"Importats\""));
    while (rows->next())
        marks.insert(rows->value(0).toLongLong(),
                     {rows->value(1).toString(),
                      QDateTime::fromSecsSinceEpoch(rows->value(2).toLongLong()).toLocalTime()});
    return marks;
}

bool canMarkImports(db::Database &database)
{
    return !database.isServer() || database.hasTable(marksTable());
}

// The first slot of m_values stays empty until noteImported puts each case's number in it; the
// user and the moment, in whole seconds, are the same for every row.
ImportMarker::ImportMarker(db::Database &database, const QString &by, const QDateTime &at)
    : m_database(database), m_values{QVariant(), by, at.toSecsSinceEpoch()}
{
    if (database.isServer()) {
        // For this transaction only: a later save in the same session is a save.
        database.execute(QStringLiteral("SELECT set_config('%1', '1', true)")
                             .arg(importmarks::importingSetting()));
        return;
    }
    // Each statement carries IF NOT EXISTS, so running them on a file that already has the table
    // and triggers changes nothing.
    for (const QString &statement : importmarks::fileStatements())
        database.execute(statement);
}

ImportMarker::~ImportMarker() = default;

void ImportMarker::noteImported(qint64 reference)
{
    if (m_database.isServer())
        return;
    m_values[0] = reference;
    // The first call opens the insert with the bound values; later calls rerun the same cursor
    // with the new reference, so one statement serves the whole import. INSERT OR REPLACE lets a
    // case that is already marked take the new user and moment.
    if (!m_insert)
        m_insert = m_database.openCursor(
            QStringLiteral("INSERT OR REPLACE INTO \"Importats\" (\"Referència\", \"Usuari\", "
                           "\"Moment\") VALUES (?, ?, ?)"),
            m_values);
    else
        m_insert->rerun(m_values);
    m_insert->next();
}

QString importedDateText(const ImportMark &)
{
    // As narrow as a date: the column has room for no more. The moment is
    // in importedText(), which the list gives on pointing and to a screen
    // reader.
    return QStringLiteral("importat");
}

QString importedByText(const ImportMark &mark)
{
    return QStringLiteral("importat per %1").arg(mark.by);
}

QString importedText(const ImportMark &mark)
{
    // The date and the time are formatted separately from the local moment, as dd/MM/yyyy and
    // HH:mm, so the seconds are dropped.
    return QStringLiteral("Importat per %1 el %2 a les %3. Ningú no l'ha desat des d'aleshores.")
        .arg(mark.by, mark.at.toString(QStringLiteral("dd/MM/yyyy")),
             mark.at.toString(QStringLiteral("HH:mm")));
}

} // namespace tavex
