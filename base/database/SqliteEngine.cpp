/*
 * Runs the encrypted case database through the sqlite3 interface, behind the Engine and
 * EngineStatement abstractions. SqliteEngine owns the connection handle and turns each failing
 * result code into a thrown DbError through fail(), which classifies the code with
 * sqliteErrorKind. SqliteStatement wraps one prepared statement, keeps a reference to its engine
 * for that error path, and finalizes the statement when destroyed. Because of that reference, a
 * statement must not outlive its engine. bindParams and columnValue convert between QVariant and
 * the engine's value types in each direction.
 */
#include "base/database/SqliteEngine.h"
#include "base/database/Connection.h"

#include "base/database/DbError.h"

#include <sqlite3.h>

namespace tavex::db {
namespace {

class SqliteStatement : public EngineStatement {
public:
    // Takes ownership of `statement`; the destructor finalizes it.
    SqliteStatement(const SqliteEngine &engine, sqlite3_stmt *statement)
        : m_engine(engine), m_statement(statement)
    {
    }
    ~SqliteStatement() override { sqlite3_finalize(m_statement); }

    // Resets first because the engine refuses new bindings on a statement still partway through a
    // run. Then the old values are cleared and every new one is bound.
    void bind(const Params &params) override
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        bindParams(m_statement, params);
    }
    // True for each result row. On completion it records the change count for changes(). Any other
    // code throws through the engine, and fail() never returns.
    bool step() override
    {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE) {
            // sqlite3_changes counts the rows changed by the connection's most recently completed
            // INSERT, UPDATE or DELETE.
            m_changes = sqlite3_changes(sqlite3_db_handle(m_statement));
            return false;
        }
        m_engine.fail(rc);
    }
    void reset() override { sqlite3_reset(m_statement); }
    int columnCount() override { return sqlite3_column_count(m_statement); }
    QString columnName(int column) override
    {
        return QString::fromUtf8(sqlite3_column_name(m_statement, column));
    }
    // Meaningful only after step() has returned true for the current row.
    QVariant value(int column) const override { return columnValue(m_statement, column); }
    qint64 changes() const override { return m_changes; }

private:
    const SqliteEngine &m_engine;
    sqlite3_stmt *m_statement;
    // Stays 0 until some step reaches SQLITE_DONE.
    qint64 m_changes = 0;
};

} // namespace

// Example: SQLITE_IOERR_READ is 266 (10 plus 1 shifted left by 8), which masks to 10,
// SQLITE_IOERR, and gives DiskFailed.
ErrorKind sqliteErrorKind(int code)
{
    // Extended codes carry the primary one in their low byte.
    switch (code & 0xff) {
    case SQLITE_CORRUPT: return ErrorKind::Damaged;
    // The engine tells a wrong key only by not recognising the file.
    case SQLITE_NOTADB: return ErrorKind::WrongKey;
    case SQLITE_FULL: return ErrorKind::Full;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return ErrorKind::ReadOnly;
    case SQLITE_CANTOPEN: return ErrorKind::NotFound;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ErrorKind::Busy;
    case SQLITE_IOERR: return ErrorKind::DiskFailed;
    default: return ErrorKind::Other;
    }
}

SqliteEngine::~SqliteEngine()
{
    close();
}

void SqliteEngine::close()
{
    if (!m_handle)
        return;
    sqlite3_close(m_handle);
    m_handle = nullptr;
}

// Prefers the connection's own message, which describes the latest failure. Without a handle, only
// the generic text for the code is available.
void SqliteEngine::fail(int code) const
{
    const QString text = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle))
                                  : QString::fromUtf8(sqlite3_errstr(code));
    throw DbError(sqliteErrorKind(code), text);
}

// SQLITE_ROW and SQLITE_DONE pass alongside SQLITE_OK, so the results of stepping can be checked
// here too.
void SqliteEngine::check(int code) const
{
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE)
        fail(code);
}

void SqliteEngine::exec(const char *sql)
{
    char *error = nullptr;
    // The error text sqlite3_exec allocates is freed unread. The message that check() throws comes
    // from sqlite3_errmsg instead.
    const int rc = sqlite3_exec(m_handle, sql, nullptr, nullptr, &error);
    sqlite3_free(error);
    check(rc);
}

std::unique_ptr<EngineStatement> SqliteEngine::prepare(const QString &sql)
{
    // A closed engine throws a DbError of kind Other before any call reaches the library.
    if (!m_handle)
        throw DbError(ErrorKind::Other, QStringLiteral("La base de dades està tancada."));
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        // Finalized before fail() because fail throws. Finalizing a null statement does nothing.
        sqlite3_finalize(statement);
        fail(rc);
    }
    return std::make_unique<SqliteStatement>(*this, statement);
}

// The key column name is not used: the result is the connection's last inserted rowid.
qint64 SqliteEngine::insert(const QString &sql, const Params &params, const QString &)
{
    auto statement = prepare(sql);
    statement->bind(params);
    statement->step();
    return sqlite3_last_insert_rowid(m_handle);
}

QStringList SqliteEngine::tableNames()
{
    // The ESCAPE makes '_' literal, so only names starting with "sqlite_" (the engine's own
    // tables) are left out. An unescaped '_' would match any character.
    auto statement = prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN "
                                            "('table', 'view') AND name NOT LIKE 'sqlite\\_%' "
                                            "ESCAPE '\\' ORDER BY name"));
    QStringList names;
    while (statement->step())
        names << statement->value(0).toString();
    return names;
}

QStringList SqliteEngine::columnNames(const QString &table)
{
    // The name cannot travel bound in a pragma; quoted, it is only a name.
    auto statement = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    QStringList names;
    // Each table_info row describes one column, and field 1 is its name. An unknown table gives no
    // rows, so the list is empty.
    while (statement->step())
        names << statement->value(1).toString();
    return names;
}

qint64 SqliteEngine::lastAutoKey(const QString &table)
{
    // AUTOINCREMENT keeps its numbers in sqlite_sequence, made with the first such table.
    if (!prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'"))
             ->step())
        return 0;
    auto statement = prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
    statement->bind({table});
    // 0 when the table has no row in sqlite_sequence, for example when it has no AUTOINCREMENT
    // column.
    return statement->step() ? statement->value(0).toLongLong() : 0;
}

void SqliteEngine::keepAutoKeysAbove(const QString &, qint64)
{
    // AUTOINCREMENT notes every number inserted, given or not.
}

void SqliteEngine::holdForWriting(const QString &)
{
    // The write transaction (BEGIN IMMEDIATE) holds the whole file already.
}

void SqliteEngine::begin()
{
    // The write lock at once: a transaction never waits half-way for it.
    exec("BEGIN IMMEDIATE");
}

void SqliteEngine::commit()
{
    exec("COMMIT");
}

// Ignores the result and does nothing on a closed engine, so it can run on an error path without
// throwing a second error.
void SqliteEngine::rollback()
{
    if (m_handle)
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

void bindParams(sqlite3_stmt *statement, const Params &params)
{
    // The counts must match exactly. Example: a query with two '?' placeholders and three values
    // throws before anything is bound.
    if (params.size() != sqlite3_bind_parameter_count(statement))
        throw DbError(ErrorKind::Other,
                      QStringLiteral("Nombre de valors incorrecte per a la consulta."));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &value = params[i];
        // The engine numbers parameters from 1.
        const int index = i + 1;
        int rc = SQLITE_OK;
        // A null QVariant of any type binds as SQL Null.
        if (value.isNull()) {
            rc = sqlite3_bind_null(statement, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
                // Booleans are stored as the integers 1 and 0.
                rc = sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(statement, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(statement, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Every other type binds as the UTF-8 form of its toString() text.
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()),
                                       SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            throw DbError(sqliteErrorKind(rc), QString::fromUtf8(sqlite3_errstr(rc)));
    }
}

// Follows each value's stored type, not the column's declared one: integers come back as
// qlonglong, and SQL Null, in the default branch, comes back as an invalid QVariant.
QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                       sqlite3_column_bytes(statement, column)));
    default: return QVariant();
    }
}

} // namespace tavex::db
