#include "base/database/Database.h"
#include "base/database/Connection.h"
#include "base/database/ConnectionString.h"
#include "base/database/Cursor.h"
#include "base/database/KeyPragma.h"
#include "base/database/PgEngine.h"
#include "base/database/Recordset.h"
#include "base/database/SqliteEngine.h"
#include "base/keys/CaseFileKey.h"
#include "base/keys/CaseKey.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace tavex::db {

std::unique_ptr<Database> Database::open(const QString &path, const OpenOptions &options)
{
    // The engine takes an empty file for a new database and would write its
    // first page into it; a file we are asked to open must already be one.
    // Not a wrong key: no key would open it, so none is asked.
    if (!options.create) {
        const QFileInfo file(path);
        if (file.isFile() && file.size() == 0)
            throw DbError(ErrorKind::Other,
                          QStringLiteral("El fitxer %1 és buit (0 bytes): no és cap base de dades")
                              .arg(QDir::toNativeSeparators(path)));
    }
    sqlite3 *handle = nullptr;
    int flags = options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (options.create && !options.readOnly)
        flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
    auto engine = std::make_unique<SqliteEngine>(handle);
    if (rc != SQLITE_OK)
        engine->fail(rc);

    // The key must be the first statement.
    if (!options.key.isEmpty()) {
        // A passphrase makes the engine derive the file's key on the first read.
        if (!isRawCaseFileKey(options.key))
            noteEngineKeyDerivation();
        QByteArray statement = keyPragma("key", options.key);
        char *error = nullptr;
        const int keyed = sqlite3_exec(handle, statement.constData(), nullptr, nullptr, &error);
        wipeSecret(statement);
        sqlite3_free(error);
        engine->check(keyed);
    }
    // A wrong key or a damaged file shows up on the first read.
    engine->exec("SELECT count(*) FROM sqlite_master;");
    // Nothing in plain text on disk besides the file; every commit reaches the disk.
    engine->exec("PRAGMA temp_store = MEMORY; PRAGMA synchronous = FULL;");
    // Pages stay decrypted in memory up to 32 MB (the default keeps 2,000
    // pages, 2 MB): the case list reads an index of a whole table at each
    // showing and each order, which would be decrypted again every time.
    engine->exec("PRAGMA cache_size = -32768;");
    if (options.exclusive) {
        // Take the write lock now and keep it until close: a second process
        // gets "database is locked" at once.
        engine->exec("PRAGMA locking_mode = EXCLUSIVE;");
        if (!options.readOnly)
            engine->exec("BEGIN EXCLUSIVE; COMMIT;");
        else
            engine->exec("SELECT count(*) FROM sqlite_master;");
    }
    registerSqlFunctions(handle);
    return std::unique_ptr<Database>(
        new Database(path, std::make_shared<Connection>(std::move(engine))));
}

std::unique_ptr<Database> Database::connect(const QString &conninfo)
{
    auto engine = PgEngine::connect(conninfo);
    return std::unique_ptr<Database>(
        new Database(withoutPassword(conninfo), std::make_shared<Connection>(std::move(engine))));
}

bool Database::isServer() const
{
    return m_connection && !m_connection->handle();
}

Database::Database(QString path, std::shared_ptr<Connection> connection)
    : m_path(std::move(path)), m_connection(std::move(connection))
{
}

Database::~Database()
{
    close();
}

bool Database::isOpen() const
{
    return m_connection && m_connection->isOpen();
}

void Database::close()
{
    if (m_connection)
        m_connection->close();
}

sqlite3 *Database::handle() const
{
    return m_connection->handle();
}

pg_conn *Database::serverHandle() const
{
    auto *server = dynamic_cast<PgEngine *>(&m_connection->engine());
    return server ? server->connection() : nullptr;
}

void Database::executeOnServer(const QByteArray &sql)
{
    auto *server = dynamic_cast<PgEngine *>(&m_connection->engine());
    if (!server)
        throw DbError(ErrorKind::Other,
                      QStringLiteral("Aquesta ordre només té sentit en un servidor."));
    server->runPlain(sql.constData());
}

std::unique_ptr<Recordset> Database::openRecordset(const QString &table)
{
    return openQuery("SELECT * FROM " + quoteIdentifier(table));
}

std::unique_ptr<Recordset> Database::openRows(const QString &table, std::vector<qint64> keys)
{
    m_connection->require();
    return std::unique_ptr<Recordset>(new Recordset(m_connection, table, std::move(keys)));
}

std::unique_ptr<Cursor> Database::openCursor(const QString &sql, const Params &params)
{
    return std::unique_ptr<Cursor>(new Cursor(m_connection, m_connection->prepare(sql, params)));
}

std::unique_ptr<Recordset> Database::openQuery(const QString &sql, const Params &params)
{
    m_connection->require();
    // "SELECT * FROM <table> <rest>" is a dynaset over that table's rows.
    static const QRegularExpression tableQuery(
        QStringLiteral(R"(^\s*SELECT\s+\*\s+FROM\s+(\[[^\]]+\]|"(?:[^"]|"")+"|[\w]+)(\s.*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption
            | QRegularExpression::UseUnicodePropertiesOption);
    const auto match = tableQuery.match(sql);
    if (!match.hasMatch())
        return std::unique_ptr<Recordset>(new Recordset(m_connection, sql, params));
    return std::unique_ptr<Recordset>(
        new Recordset(m_connection, match.captured(1), match.captured(2), params));
}

void Database::execute(const QString &sql, const Params &params)
{
    m_connection->beforeWrite();
    auto statement = m_connection->prepare(sql, params);
    while (statement->step()) {
    }
    m_connection->changed();
}

QVariant Database::scalar(const QString &sql, const Params &params)
{
    auto statement = m_connection->prepare(sql, params);
    return statement->step() ? statement->value(0) : QVariant();
}

QStringList Database::tableNames()
{
    m_connection->require();
    return m_connection->engine().tableNames();
}

bool Database::hasTable(const QString &table)
{
    return tableNames().contains(table, Qt::CaseInsensitive);
}

QStringList Database::columnNames(const QString &table)
{
    m_connection->require();
    return m_connection->engine().columnNames(table);
}

qint64 Database::lastAutoKey(const QString &table)
{
    m_connection->require();
    return m_connection->engine().lastAutoKey(table);
}

void Database::keepAutoKeysAbove(const QString &table, qint64 key)
{
    m_connection->require();
    m_connection->engine().keepAutoKeysAbove(table, key);
}

void Database::holdForWriting(const QString &table)
{
    m_connection->require();
    m_connection->engine().holdForWriting(table);
}

Database::Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.m_connection->require();
    m_db.m_connection->beforeWrite();
    m_db.m_connection->engine().begin();
}

Database::Transaction::~Transaction()
{
    if (!m_done && m_db.isOpen()) {
        m_db.m_connection->beforeWrite();
        m_db.m_connection->engine().rollback();
        m_db.m_connection->changed();
    }
}

void Database::Transaction::commit()
{
    m_db.m_connection->require();
    m_db.m_connection->beforeWrite();
    m_db.m_connection->engine().commit();
    m_done = true;
}

std::unique_ptr<Workspace> Workspace::create(const QString &, const QString &, const QString &)
{
    // One process, one user: the name, user and password only identify the workspace.
    return std::unique_ptr<Workspace>(new Workspace);
}

Database &Workspace::openDatabase(const QString &path, const OpenOptions &options)
{
    m_databases.push_back(Database::open(path, options));
    return *m_databases.back();
}

bool isDatabaseHeld(const QString &path, std::optional<DbError> *held)
{
    // Only a regular file can be held; opening a pipe would wait for a writer.
    if (!QFileInfo(path).isFile())
        return false;
    // The holder's lock stops even a read of the first page, at once. Without
    // the key a free encrypted file fails otherwise, which saves deriving it.
    try {
        Database::open(path, {.exclusive = false, .readOnly = true})->close();
    } catch (const DbError &error) {
        if (error.kind() == ErrorKind::Busy) {
            if (held)
                held->emplace(error);
            return true;
        }
    }
    return false;
}

Database &Workspace::connect(const QString &conninfo)
{
    m_databases.push_back(Database::connect(conninfo));
    return *m_databases.back();
}

void Workspace::close()
{
    for (auto &database : m_databases)
        database->close();
    m_databases.clear();
}

} // namespace tavex::db
