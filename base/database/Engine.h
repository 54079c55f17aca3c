#pragma once

#include "base/database/Params.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

struct sqlite3;

namespace tavex::db {

// One query of an engine: bound with values, then stepped through its rows.
// Every value travels bound; the SQL text holds none.
class EngineStatement {
public:
    virtual ~EngineStatement() = default;
    // Lets go of any rows and binds `params` for the next run. Throws DbError.
    virtual void bind(const Params &params) = 0;
    // Runs the query on the first call after bind(), then moves to the next
    // row; false after the last. Throws DbError with the engine's text.
    virtual bool step() = 0;
    // Lets go of the rows read so far; the values stay bound.
    virtual void reset() = 0;
    virtual int columnCount() = 0;
    virtual QString columnName(int column) = 0;
    // The current row's value; Null is a null QVariant, whole numbers are
    // qlonglong, others double, text QString, bytes QByteArray.
    virtual QVariant value(int column) const = 0;
    // Rows the statement wrote, after it has run.
    virtual qint64 changes() const = 0;
};

// The engine behind a Database: the SQLite file or the PostgreSQL server.
// Queries are written once, in what both engines read alike: names
// double-quoted as the schema spells them, `?` for values, InStr for a
// search blind to case and accents, null orders spelt out; a table
// definition is written for its engine. The server's engine turns the `?`
// and InStr into its own (base/database/PgDialect.h).
class Engine {
public:
    virtual ~Engine() = default;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    virtual std::unique_ptr<EngineStatement> prepare(const QString &sql) = 0;
    // Runs an INSERT as the program writes it and returns the new
    // row's key (the column rowKey() names).
    virtual qint64 insert(const QString &sql, const Params &params, const QString &key) = 0;
    // The expression that names one row of `table` for as long as the row lives.
    virtual QString rowKey(const QString &table) = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    // Quietly: a rollback runs on the way out of a failure.
    virtual void rollback() = 0;
    // The tables and views of the database (the engine's own ones left out),
    // sorted by name. On a server, those of the connection's schema, whatever
    // the login's rights on them.
    virtual QStringList tableNames() = 0;
    // The columns of `table` in their order; empty when there is no such table.
    virtual QStringList columnNames(const QString &table) = 0;
    // The highest number the automatic key of `table` has given or been
    // passed, 0 when none: a deleted row's number is never given again.
    virtual qint64 lastAutoKey(const QString &table) = 0;
    // From now on the automatic key of `table` gives only numbers above
    // `key` (rows were inserted with numbers of their own).
    virtual void keepAutoKeysAbove(const QString &table, qint64 key) = 0;
    // Keeps every other connection from writing `table` until the
    // transaction ends; reading it stays open to them.
    virtual void holdForWriting(const QString &table) = 0;
    // The SQLite handle for what only the file has (keys, checks); null on a server.
    virtual sqlite3 *sqliteHandle() const { return nullptr; }
};

} // namespace tavex::db
