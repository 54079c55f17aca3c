#pragma once

#include "base/database/DbError.h"
#include "base/database/Params.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct pg_conn;

namespace tavex::db {

class Connection;
class Cursor;
class Recordset;

struct OpenOptions {
    // Hold the file so that no other process can open it while we run.
    bool exclusive = true;
    bool readOnly = false;
    // Encryption key; empty means a plain file.
    QString key;
    // Create the file when it does not exist (tools only; the program never does).
    bool create = false;
};

// One open database file. Recordsets opened on it stay usable until close();
// close() detaches them so that the file is really released.
class Database {
public:
    static std::unique_ptr<Database> open(const QString &path, const OpenOptions &options = {});
    // A database on a PostgreSQL server, by a libpq connection string given
    // to libpq unchanged (its PGUSER, PGPASSWORD, ~/.pgpass and the rest
    // apply). Throws DbError with the server's text, never with a password.
    static std::unique_ptr<Database> connect(const QString &conninfo);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The file's path; on a server the connection string without its password.
    const QString &path() const { return m_path; }
    // True on a PostgreSQL server, false on the file.
    bool isServer() const;
    bool isOpen() const;
    void close();

    // A dynaset over a whole table.
    std::unique_ptr<Recordset> openRecordset(const QString &table);
    // A dynaset over a query. "SELECT * FROM <table> [WHERE ...] [ORDER BY ...]"
    // gives an updatable dynaset; any other SELECT gives a read-only snapshot.
    std::unique_ptr<Recordset> openQuery(const QString &sql, const Params &params = {});
    // A dynaset over the rows of `table` whose keys (what the engine names
    // a row by: the table's one-column primary key) are `keys`, in that
    // order, for rows a cursor already read in the order wanted: the same
    // as openQuery() of that order, without reading the keys again.
    std::unique_ptr<Recordset> openRows(const QString &table, std::vector<qint64> keys);
    // The rows of a query, forward only (base/database/Cursor.h).
    std::unique_ptr<Cursor> openCursor(const QString &sql, const Params &params = {});
    // Runs a statement that returns no rows.
    void execute(const QString &sql, const Params &params = {});
    // Runs a query and returns the first column of its first row (null when none).
    QVariant scalar(const QString &sql, const Params &params = {});

    // The database's tables and views, sorted by name, on either engine.
    QStringList tableNames();
    // True when a table or view `table` is there (names compare as the
    // engines do, whatever their case).
    bool hasTable(const QString &table);
    // The columns of `table` in their order; empty when there is none.
    QStringList columnNames(const QString &table);
    // The highest number the automatic key of `table` has given or been
    // passed (0 when none); a deleted row's number is never given again.
    qint64 lastAutoKey(const QString &table);
    // After rows were inserted with numbers of their own: the automatic key
    // of `table` gives only numbers above `key` from now on.
    void keepAutoKeysAbove(const QString &table, qint64 key);
    // Inside a transaction: no other connection writes `table` until it
    // ends (they still read it). The file's write transaction does so anyway.
    void holdForWriting(const QString &table);

    // All or nothing: commit() keeps the changes, destruction without it rolls back.
    class Transaction {
    public:
        explicit Transaction(Database &db);
        ~Transaction();
        void commit();

    private:
        Database &m_db;
        bool m_done = false;
    };

    // The file's own handle, for what only the file has (keys, checks);
    // null on a server.
    sqlite3 *handle() const;
    // The server's libpq connection, for what only a server has (quoting a
    // role's name, encrypting a password); null on the file, and while a
    // dropped connection waits to be opened again. Valid until the next
    // statement, which may open a new one. A libpq call that asks the
    // server something waits on it without a time limit: ask through a
    // statement instead.
    pg_conn *serverHandle() const;
    // Runs one statement on the server as written, in the server's own
    // dialect, without values: for statements that take none (CREATE ROLE).
    // Throws DbError as execute() does, and on the file.
    void executeOnServer(const QByteArray &sql);

private:
    Database(QString path, std::shared_ptr<Connection> connection);
    QString m_path;
    std::shared_ptr<Connection> m_connection;
};

// The one workspace that holds the databases of a run.
class Workspace {
public:
    static std::unique_ptr<Workspace> create(const QString &name, const QString &user,
                                             const QString &password);
    Database &openDatabase(const QString &path, const OpenOptions &options);
    // The team's database on a server (see Database::connect).
    Database &connect(const QString &conninfo);
    void close();

private:
    Workspace() = default;
    std::vector<std::unique_ptr<Database>> m_databases;
};

// True when another process holds the database file at `path` open
// exclusively, as the running program holds its databases. `held`, when
// given, gets the engine's answer. Not for a file this process has open: its
// check would let go of this process's own lock on the file.
bool isDatabaseHeld(const QString &path, std::optional<DbError> *held = nullptr);

} // namespace tavex::db
