#include "base/database/PgEngine.h"

#include "base/database/ConnectionString.h"
#include "base/database/DbError.h"
#include "base/database/PgConnect.h"
#include "base/database/PgDialect.h"
#include "base/database/ServerLimits.h"

#include <libpq-fe.h>
#include <utility>
#include <vector>

namespace tavex::db {
namespace {

// A name as the server reads it whatever it holds: "Referència", "a""b".
QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Server types by their fixed numbers (pg_type.oid).
constexpr Oid BoolType = 16;
constexpr Oid ByteaType = 17;
constexpr Oid Int8Type = 20;
constexpr Oid Int2Type = 21;
constexpr Oid Int4Type = 23;
constexpr Oid OidType = 26;
constexpr Oid Float4Type = 700;
constexpr Oid Float8Type = 701;
constexpr Oid NumericType = 1700;

// The server's SQLSTATE as a kind of error, for callers to tell a busy
// database or a refused right the same way on both engines.
ErrorKind kindOf(const char *state)
{
    const QByteArray s(state ? state : "");
    if (s == "40001" || s == "40P01" || s == "55P03")
        return ErrorKind::Busy;
    if (s.startsWith("53"))
        return ErrorKind::Full;
    // The connection or the server went away (08), or the server is
    // shutting down or cut this session off (57P).
    if (s.startsWith("08") || s.startsWith("57P") || s.isEmpty())
        return ErrorKind::Gone;
    if (s == "42501")
        return ErrorKind::NoRight;
    // The session's statement_timeout: the server gave up on it for us.
    if (s == "57014")
        return ErrorKind::NoAnswer;
    if (s.startsWith("28"))
        return ErrorKind::LoginRefused;
    return ErrorKind::Other;
}

[[noreturn]] void failResult(PGconn *conn, const PGresult *result)
{
    const QString text = result ? QString::fromUtf8(PQresultErrorMessage(result))
                                : QString::fromUtf8(PQerrorMessage(conn));
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    throw DbError::fromServer(kindOf(state), withoutPassword(text.trimmed()), state);
}

// The transaction's connection is gone, and its statements with it.
DbError lostTransaction()
{
    return DbError::fromServer(ErrorKind::Gone,
                               QStringLiteral("La connexió amb el servidor s'ha perdut enmig "
                                              "de l'operació: no se n'ha desat res."),
                               QByteArrayLiteral("08003"));
}

class PgStatement : public EngineStatement {
public:
    PgStatement(PgEngine &engine, QString sql, int parameters, bool changesNames)
        : m_engine(engine), m_sql(std::move(sql)), m_parameters(parameters),
          m_changesNames(changesNames), m_readsOnly(pgReadsOnly(m_sql))
    {
    }

    void bind(const Params &params) override
    {
        if (params.size() != m_parameters)
            throw DbError(ErrorKind::Other,
                          QStringLiteral("Nombre de valors incorrecte per a la consulta."));
        reset();
        m_params = params;
    }
    bool step() override
    {
        if (!m_result)
            run();
        ++m_row;
        return m_row < PQntuples(m_result.get());
    }
    void reset() override
    {
        m_result.reset();
        m_row = -1;
    }
    int columnCount() override
    {
        if (!m_result)
            run();
        return PQnfields(m_result.get());
    }
    QString columnName(int column) override
    {
        if (!m_result)
            run();
        return QString::fromUtf8(PQfname(m_result.get(), column));
    }
    QVariant value(int column) const override
    {
        const PGresult *result = m_result.get();
        if (!result || m_row < 0 || m_row >= PQntuples(result) || column < 0
            || column >= PQnfields(result) || PQgetisnull(result, m_row, column))
            return QVariant();
        const char *text = PQgetvalue(result, m_row, column);
        switch (PQftype(result, column)) {
        case BoolType: return QVariant(qlonglong(text[0] == 't' ? 1 : 0));
        case Int2Type:
        case Int4Type:
        case Int8Type:
        case OidType: return QVariant(QByteArray(text).toLongLong());
        case Float4Type:
        case Float8Type: return QVariant(QByteArray(text).toDouble());
        case NumericType: {
            const QByteArray number(text);
            if (number.contains('.') || number.contains('e') || number.contains('N'))
                return QVariant(number.toDouble());
            return QVariant(number.toLongLong());
        }
        case ByteaType: {
            size_t length = 0;
            unsigned char *bytes =
                PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
            QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(length));
            PQfreemem(bytes);
            return QVariant(out);
        }
        default: return QVariant(QString::fromUtf8(text, PQgetlength(result, m_row, column)));
        }
    }
    qint64 changes() const override
    {
        return m_result ? QByteArray(PQcmdTuples(m_result.get())).toLongLong() : 0;
    }

private:
    void run()
    {
        m_engine.requireOpen();
        const int count = int(m_params.size());
        std::vector<QByteArray> texts(static_cast<size_t>(count));
        std::vector<const char *> values(size_t(count), nullptr);
        std::vector<int> lengths(size_t(count), 0);
        std::vector<int> formats(size_t(count), 0);
        std::vector<Oid> types(size_t(count), 0);
        for (int i = 0; i < count; ++i) {
            const QVariant &value = m_params[i];
            const auto at = size_t(i);
            if (value.isNull())
                continue;
            switch (value.typeId()) {
            case QMetaType::Bool: texts[at] = value.toBool() ? "1" : "0"; break;
            case QMetaType::Double:
            case QMetaType::Float:
                // Seventeen digits give the same double back.
                texts[at] = QByteArray::number(value.toDouble(), 'g', 17);
                types[at] = Float8Type;
                break;
            case QMetaType::QByteArray:
                texts[at] = value.toByteArray();
                types[at] = ByteaType;
                formats[at] = 1;
                break;
            default: texts[at] = value.toString().toUtf8();
            }
            values[at] = texts[at].constData();
            lengths[at] = int(texts[at].size());
        }
        const QByteArray sql = m_sql.toUtf8();
        m_result = m_engine.ask(
            [&](PGconn *conn) {
                return PQsendQueryParams(conn, sql.constData(), count, types.data(), values.data(),
                                         lengths.data(), formats.data(), 0);
            },
            m_readsOnly);
        if (m_changesNames)
            m_engine.namesChanged();
        m_row = -1;
    }

    PgEngine &m_engine;
    QString m_sql;
    int m_parameters;
    bool m_changesNames;
    bool m_readsOnly;
    Params m_params;
    PgResult m_result;
    int m_row = -1;
};

} // namespace

std::unique_ptr<PgEngine> PgEngine::connect(const QString &conninfo)
{
    std::unique_ptr<PgEngine> engine(new PgEngine(conninfo.toUtf8()));
    engine->m_conn = openServerConnection(engine->m_conninfo);
    engine->setUpSession();
    return engine;
}

void PgEngine::requireOpen() const
{
    if (!m_open)
        throw DbError(ErrorKind::Other, QStringLiteral("La base de dades està tancada."));
}

void PgEngine::setUpSession()
{
    // The server gives up on a statement, and sooner on a lock another
    // member holds, before the engine gives up waiting on the server: a slow
    // statement then ends with its own error and the connection stays.
    const int limit = serverWaitSeconds() * 1000;
    QByteArray setUp = "SET client_encoding = 'UTF8'; SET statement_timeout = "
                       + QByteArray::number(limit * 9 / 10)
                       + "; SET lock_timeout = " + QByteArray::number(limit * 8 / 10);
    for (const QString &statement : pgSessionFunctions())
        setUp += ";\n" + statement.toUtf8();
    askOnce([&](PGconn *conn) { return PQsendQuery(conn, setUp.constData()); });
}

void PgEngine::reopenIfLost()
{
    if (!m_conn || connectionLost(m_conn))
        reopen();
}

void PgEngine::reopen()
{
    drop();
    try {
        m_conn = openServerConnection(m_conninfo);
    } catch (const DbError &error) {
        // The server that was there is not: the connection is what was lost.
        if (error.kind() != ErrorKind::NotFound)
            throw;
        throw DbError::fromServer(ErrorKind::Gone, error.engineText(), QByteArrayLiteral("08006"));
    }
    setUpSession();
}

void PgEngine::drop()
{
    // In libpq's non-blocking mode even the goodbye does not wait.
    if (m_conn)
        PQfinish(std::exchange(m_conn, nullptr));
}

PgEngine::~PgEngine()
{
    close();
}

void PgEngine::close()
{
    drop();
    m_open = false;
    m_inTransaction = false;
    m_conninfo.fill('\0');
}

PgResult PgEngine::ask(const Send &send, bool repeatable)
{
    requireOpen();
    // A transaction's statements belong to its connection: never another one.
    if (!m_inTransaction)
        reopenIfLost();
    try {
        return askOnce(send);
    } catch (const DbError &error) {
        if (!repeatable || m_inTransaction || error.kind() != ErrorKind::Gone)
            throw;
    }
    reopen();
    return askOnce(send);
}

PgResult PgEngine::askOnce(const Send &send)
{
    if (!m_conn)
        throw lostTransaction();
    if (!send(m_conn))
        failResult(m_conn, nullptr);
    const int limit = serverWaitSeconds();
    PgResult result;
    if (!awaitAnswer(m_conn, QDeadlineTimer(qint64(limit) * 1000), &result)) {
        // Its state unknown, the connection cannot be used again; a
        // transaction on it is rolled back by the server.
        drop();
        throw DbError::fromServer(
            ErrorKind::NoAnswer,
            QStringLiteral("El servidor no ha respost en %1 segons.").arg(limit), QByteArray());
    }
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY)
        failResult(m_conn, result.get());
    return result;
}

void PgEngine::runPlain(const char *sql)
{
    ask([sql](PGconn *conn) { return PQsendQuery(conn, sql); },
        pgReadsOnly(QString::fromUtf8(sql)));
}

void PgEngine::readNames()
{
    if (m_names.isEmpty()) {
        const PgResult result = ask(
            [](PGconn *conn) {
                return PQsendQuery(conn, "SELECT table_name::text FROM information_schema.tables "
                                         "WHERE table_schema = current_schema() "
                                         "UNION ALL SELECT column_name::text "
                                         "FROM information_schema.columns "
                                         "WHERE table_schema = current_schema()");
            },
            true);
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            const QString name = QString::fromUtf8(PQgetvalue(result.get(), row, 0));
            if (!m_names.contains(name.toLower()))
                m_names.insert(name.toLower(), name);
        }
        // An empty schema is asked again next time; a marker keeps it asked once.
        m_names.insert(QString(), QString());
    }
}

std::unique_ptr<EngineStatement> PgEngine::prepare(const QString &sql)
{
    requireOpen();
    int parameters = 0;
    QString text = pgTranslate(sql, &parameters);
    return std::make_unique<PgStatement>(*this, std::move(text), parameters, pgChangesNames(sql));
}

qint64 PgEngine::insert(const QString &sql, const Params &params, const QString &key)
{
    auto statement = prepare(sql + QStringLiteral(" RETURNING ") + key);
    statement->bind(params);
    if (!statement->step())
        throw DbError(ErrorKind::Other,
                      QStringLiteral("El servidor no ha donat la clau del registre nou."));
    return statement->value(0).toLongLong();
}

QString PgEngine::spelling(const QString &table)
{
    readNames();
    QString name = table;
    if ((name.startsWith(u'[') && name.endsWith(u']'))
        || (name.startsWith(u'"') && name.endsWith(u'"')))
        name = name.mid(1, name.size() - 2);
    return m_names.value(name.toLower(), name);
}

QString PgEngine::rowKey(const QString &table)
{
    const QString name = spelling(table);
    if (const auto known = m_keys.constFind(name); known != m_keys.constEnd())
        return *known;
    // The table's own one-column primary key; else the row's place, which a
    // table without a key keeps until the row is rewritten.
    // In the server's own dialect: the catalog's names are not the program's.
    PgStatement keyQuery(
        *this,
        QStringLiteral("SELECT a.attname::text FROM pg_index i JOIN pg_attribute a "
                       "ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0] "
                       "WHERE i.indrelid = to_regclass($1) AND i.indisprimary "
                       "AND i.indnkeyatts = 1"),
        1, false);
    keyQuery.bind({quoted(name)});
    QString key =
        QStringLiteral("(split_part(trim(both '()' from ctid::text), ',', 1)::bigint * 65536 + "
                       "split_part(trim(both '()' from ctid::text), ',', 2)::bigint)");
    if (keyQuery.step())
        key = quoted(keyQuery.value(0).toString());
    m_keys.insert(name, key);
    return key;
}

QStringList PgEngine::tableNames()
{
    requireOpen();
    // From the catalog, not information_schema: that one hides the tables
    // the login has no right on, and a table is there whatever our rights.
    PgStatement query(*this,
                      QStringLiteral("SELECT c.relname::text FROM pg_class c "
                                     "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                     "WHERE n.nspname = current_schema() "
                                     "AND c.relkind IN ('r', 'v', 'p', 'm') ORDER BY 1"),
                      0, false);
    query.bind({});
    QStringList names;
    while (query.step())
        names << query.value(0).toString();
    return names;
}

QStringList PgEngine::columnNames(const QString &table)
{
    requireOpen();
    const QString name = spelling(table);
    PgStatement query(*this,
                      QStringLiteral("SELECT attname::text FROM pg_attribute "
                                     "WHERE attrelid = to_regclass($1) AND attnum > 0 "
                                     "AND NOT attisdropped ORDER BY attnum"),
                      1, false);
    query.bind({quoted(name)});
    QStringList names;
    while (query.step())
        names << query.value(0).toString();
    return names;
}

QString PgEngine::keyColumn(const QString &table)
{
    const QString key = rowKey(table);
    if (!key.startsWith(u'"'))
        throw DbError(ErrorKind::Other, QStringLiteral("La taula %1 no té clau.").arg(table));
    return key.mid(1, key.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

qint64 PgEngine::lastAutoKey(const QString &table)
{
    const QString name = spelling(table);
    // The identity column's sequence; null before it gave its first number.
    PgStatement query(*this,
                      QStringLiteral("SELECT pg_sequence_last_value("
                                     "pg_get_serial_sequence($1, $2)::regclass)"),
                      2, false);
    query.bind({quoted(name), keyColumn(name)});
    return query.step() ? query.value(0).toLongLong() : 0;
}

void PgEngine::keepAutoKeysAbove(const QString &table, qint64 key)
{
    const QString name = spelling(table);
    // Only ever forward: another member's save may have moved it on meanwhile.
    PgStatement query(*this,
                      QStringLiteral("SELECT setval(s, $3::bigint) FROM (SELECT "
                                     "pg_get_serial_sequence($1, $2)::regclass AS s) q "
                                     "WHERE coalesce(pg_sequence_last_value(s), 0) < $3::bigint"),
                      3, false);
    query.bind({quoted(name), keyColumn(name), key});
    query.step();
}

void PgEngine::holdForWriting(const QString &table)
{
    runPlain(("LOCK TABLE " + quoted(spelling(table)).toUtf8() + " IN SHARE ROW EXCLUSIVE MODE")
                 .constData());
}

void PgEngine::begin()
{
    // Nothing was done yet: a BEGIN on a connection that just died is
    // repeated on a new one.
    ask([](PGconn *conn) { return PQsendQuery(conn, "BEGIN"); }, true);
    m_inTransaction = true;
}

void PgEngine::commit()
{
    requireOpen();
    // Whatever the answer, the transaction is over.
    m_inTransaction = false;
    // Never repeated: a COMMIT whose answer was lost may have been done.
    const PgResult result = askOnce([](PGconn *conn) { return PQsendQuery(conn, "COMMIT"); });
    // A transaction that met an error ends in a rollback, not a commit.
    if (qstrcmp(PQcmdStatus(result.get()), "ROLLBACK") == 0)
        throw DbError(ErrorKind::Other,
                      QStringLiteral("El servidor ha desfet la transacció: no s'ha desat res."));
}

void PgEngine::rollback()
{
    m_inTransaction = false;
    // On a connection that is gone the server has already dropped the
    // transaction; a ROLLBACK that fails or gets no answer (the connection
    // is then dropped) leaves nothing of it either.
    if (!m_conn || PQstatus(m_conn) == CONNECTION_BAD)
        return;
    try {
        askOnce([](PGconn *conn) { return PQsendQuery(conn, "ROLLBACK"); });
    } catch (const DbError &) {
    }
}

} // namespace tavex::db
