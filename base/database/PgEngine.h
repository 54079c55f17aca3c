#pragma once

#include "base/database/Engine.h"
#include "base/database/PgWait.h"

#include <QHash>
#include <functional>

struct pg_conn;

namespace tavex::db {

// A database on a PostgreSQL server through libpq. Values are always sent
// as parameters of PQsendQueryParams; the `?` of the program's queries are
// numbered first (base/database/PgDialect.h).
//
// No call waits on the server past serverWaitSeconds() (ServerLimits.h):
// every statement is sent without blocking and its answer awaited within
// the limit; past it the connection is dropped and DbError NoAnswer thrown.
// The server stops a statement itself a little before (statement_timeout),
// and a lock wait before that (lock_timeout, told as Busy).
//
// A connection the server closed (a restart, the network gone) is found
// before the next unit of work (a statement outside a transaction, or
// BEGIN) and opened again, unseen. A BEGIN or a read outside a
// transaction that loses its connection is repeated once on a new one;
// nothing else is: a write whose answer was lost may have been done, and a
// transaction's earlier statements went with its connection (DbError Gone:
// the caller decides).
class PgEngine : public Engine {
public:
    // Connects with `conninfo` as libpq reads it (PgConnect.h). Throws
    // DbError with the server's text, from which any password is taken out.
    static std::unique_ptr<PgEngine> connect(const QString &conninfo);
    ~PgEngine() override;

    bool isOpen() const override { return m_open; }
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

    // The current libpq connection: null while a dropped one waits to be
    // opened again. Valid until the next statement, which may replace it.
    pg_conn *connection() const { return m_conn; }
    // Throws DbError when the connection has been closed.
    void requireOpen() const;
    // Runs `sql` as written, with no values; throws DbError on failure.
    void runPlain(const char *sql);
    // Sends one statement through `send` (a PQsend* call) and returns its
    // result, within the time limit, reopening a lost connection first as
    // the class says; `repeatable` when the statement only reads. Throws
    // DbError for a failed statement.
    using Send = std::function<int(pg_conn *)>;
    PgResult ask(const Send &send, bool repeatable);
    // After a statement that changes tables or columns, names are read again.
    void namesChanged()
    {
        m_names.clear();
        m_keys.clear();
    }

private:
    explicit PgEngine(QByteArray conninfo) : m_conninfo(std::move(conninfo)) {}
    // One try of ask(), on the connection there is.
    PgResult askOnce(const Send &send);
    // The encoding, the time limits and the program's functions, on every
    // new connection.
    void setUpSession();
    // Reopens a connection the server closed or the engine dropped; a
    // live one is left alone, without a word to the server.
    void reopenIfLost();
    // A new connection in place of the old one. Throws DbError when the
    // server is still not there.
    void reopen();
    // Closes the connection at once, without waiting on the server.
    void drop();
    // The schema's table and column names, read once until they change.
    void readNames();
    // The schema's spelling of the table the program names `table` ([x],
    // "x" or x), whatever its letter case.
    QString spelling(const QString &table);
    // The name of the one-column primary key of `table`.
    QString keyColumn(const QString &table);

    // What the connection was opened with, to open it again.
    QByteArray m_conninfo;
    pg_conn *m_conn = nullptr;
    bool m_open = true;
    bool m_inTransaction = false;
    // Lower-case table and column names of the schema -> their spelling.
    QHash<QString, QString> m_names;
    QHash<QString, QString> m_keys;
};

} // namespace tavex::db
