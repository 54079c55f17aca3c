#pragma once

#include "base/database/Engine.h"

#include <QHash>

struct pg_conn;

namespace tavex::db {

// A database on a PostgreSQL server through libpq. Values are always sent
// as parameters of PQexecParams; the `?` of the program's queries are
// numbered first (base/database/PgDialect.h).
class PgEngine : public Engine {
public:
    // Connects with `conninfo` as libpq reads it. Throws DbError with the
    // server's text, from which any password is taken out.
    static std::unique_ptr<PgEngine> connect(const QString &conninfo);
    ~PgEngine() override;

    bool isOpen() const override { return m_conn != nullptr; }
    void close() override;
    std::unique_ptr<EngineStatement> prepare(const QString &sql) override;
    qint64 insert(const QString &sql, const Params &params, const QString &key) override;
    QString rowKey(const QString &table) override;
    QStringList tableNames() override;
    QStringList columnNames(const QString &table) override;
    qint64 lastAutoKey(const QString &table) override;
    void keepAutoKeysAbove(const QString &table, qint64 key) override;
    void holdForWriting(const QString &table) override;
    void begin() override;
    void commit() override;
    void rollback() override;

    pg_conn *connection() const { return m_conn; }
    // Throws DbError when the connection has been closed.
    void requireOpen() const;
    // Runs `sql` as written, with no values; throws DbError on failure.
    void runPlain(const char *sql);
    // After a statement that changes tables or columns, names are read again.
    void namesChanged()
    {
        m_names.clear();
        m_keys.clear();
    }

private:
    explicit PgEngine(pg_conn *conn) : m_conn(conn) {}
    // The encoding and the program's functions, on every new connection.
    void setUpSession();
    // A connection the server dropped (restarted, the network gone) is made
    // again before the next unit of work, so that the user's next try can
    // succeed. Throws DbError when the server is still not there.
    void reconnectIfLost();
    // The schema's table and column names, read once until they change.
    void readNames();
    // The schema's spelling of the table the program names `table` ([x],
    // "x" or x), whatever its letter case.
    QString spelling(const QString &table);
    // The name of the one-column primary key of `table`.
    QString keyColumn(const QString &table);

    pg_conn *m_conn;
    bool m_inTransaction = false;
    // Lower-case table and column names of the schema -> their spelling.
    QHash<QString, QString> m_names;
    QHash<QString, QString> m_keys;
};

} // namespace tavex::db
