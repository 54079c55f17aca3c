#pragma once

#include "base/database/DbError.h"
#include "base/database/Engine.h"

struct sqlite3_stmt;

namespace tavex::db {

// The encrypted file: SQLCipher through its sqlite3 interface.
class SqliteEngine : public Engine {
public:
    explicit SqliteEngine(sqlite3 *handle) : m_handle(handle) {}
    ~SqliteEngine() override;

    bool isOpen() const override { return m_handle != nullptr; }
    void close() override;
    std::unique_ptr<EngineStatement> prepare(const QString &sql) override;
    qint64 insert(const QString &sql, const Params &params, const QString &key) override;
    QString rowKey(const QString &) override { return QStringLiteral("rowid"); }
    QStringList tableNames() override;
    QStringList columnNames(const QString &table) override;
    qint64 lastAutoKey(const QString &table) override;
    void keepAutoKeysAbove(const QString &table, qint64 key) override;
    void holdForWriting(const QString &table) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    sqlite3 *sqliteHandle() const override { return m_handle; }

    // Runs statements without values (pragmas, the first read). Throws DbError.
    void exec(const char *sql);
    [[noreturn]] void fail(int code) const;
    void check(int code) const;

private:
    sqlite3 *m_handle;
};

// The engine's result code (primary or extended) as a kind of error.
ErrorKind sqliteErrorKind(int code);

void bindParams(sqlite3_stmt *statement, const Params &params);
QVariant columnValue(sqlite3_stmt *statement, int column);
// Registers InStr, with the meaning queries written for this program rely on.
void registerSqlFunctions(sqlite3 *handle);

} // namespace tavex::db
