#pragma once

#include "base/database/DbError.h"
#include "base/database/Params.h"
#include "base/database/RowReader.h"

#include <QString>
#include <set>

struct sqlite3;
struct sqlite3_stmt;

namespace tavex::db {

// The engine connection behind a Database, shared with its recordsets.
class Connection {
public:
    explicit Connection(sqlite3 *handle) : m_handle(handle) {}
    ~Connection();

    sqlite3 *handle() const { return m_handle; }
    bool isOpen() const { return m_handle != nullptr; }
    // Throws DbError with the engine's text when the connection is closed.
    sqlite3 *require() const;
    void close();

    [[noreturn]] void fail(int code) const;
    void check(int code) const;

    // Prepares `sql`, binds `params` and returns the statement (caller finalizes).
    sqlite3_stmt *prepare(const QString &sql, const Params &params = {}) const;
    // Prepares a statement whose values are bound later, again and again.
    sqlite3_stmt *prepareUnbound(const QString &sql) const;

    // Recordsets let go of the rows they are reading before anything is written.
    void beforeWrite();

    void attach(RowReader *reader) { m_readers.insert(reader); }
    void detach(RowReader *reader) { m_readers.erase(reader); }

    // Bumped by every write, so recordsets know to read their current row again.
    quint64 generation() const { return m_generation; }
    void changed() { ++m_generation; }

private:
    sqlite3 *m_handle;
    std::set<RowReader *> m_readers;
    quint64 m_generation = 0;
};

// Adapts the SQL dialect of the program's queries to the engine.
QString translateSql(const QString &sql);
void bindParams(sqlite3_stmt *statement, const Params &params);
QVariant columnValue(sqlite3_stmt *statement, int column);
QString quoteIdentifier(const QString &name);
// Registers InStr and IsNull, with the meaning queries written for this
// program rely on.
void registerSqlFunctions(sqlite3 *handle);

} // namespace tavex::db
