#include "base/database/PgConnect.h"

#include "base/database/ConnectionString.h"
#include "base/database/DbError.h"
#include "base/database/PgWait.h"
#include "base/database/ReachedServer.h"
#include "base/database/ServerLimits.h"

#include <libpq-fe.h>
#include <utility>

namespace tavex::db {
namespace {

// Owns a connection being made until it is handed over.
struct Pending {
    PGconn *conn;
    ~Pending() { PQfinish(conn); }
    PGconn *release() { return std::exchange(conn, nullptr); }
};

[[noreturn]] void failConnecting(PGconn *conn)
{
    // The server asked for a password that was not there, or refused
    // the one given: the login is what to ask for again.
    const bool login = PQconnectionNeedsPassword(conn) || PQconnectionUsedPassword(conn);
    // libpq gives no SQLSTATE here: a refused login is told as the
    // server's class 28, a server not reached as the client's 08001.
    throw DbError::fromServer(login ? ErrorKind::LoginRefused : ErrorKind::NotFound,
                              withoutPassword(QString::fromUtf8(PQerrorMessage(conn)).trimmed()),
                              login ? QByteArrayLiteral("28000") : QByteArrayLiteral("08001"));
}

void refuseUnlessAllowed(PGconn *conn, bool loggedIn)
{
    const QString fault = reachedServerFault(conn, loggedIn);
    if (!fault.isEmpty())
        throw DbError(ErrorKind::Other, fault);
}

} // namespace

PGconn *openServerConnection(const QByteArray &conninfo)
{
    const QDeadlineTimer deadline(qint64(serverWaitSeconds()) * 1000);
    const LimitedConnectParams params(QString::fromUtf8(conninfo));
    Pending pending{PQconnectStartParams(params.keywords(), params.values(), 1)};
    PGconn *conn = pending.conn;
    if (!conn)
        throw DbError(ErrorKind::Other, QStringLiteral("No hi ha prou memòria per connectar."));
    PostgresPollingStatusType polling =
        PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    for (;;) {
        // libpq returns to us each time a socket has reached a server, for
        // each host and address it tries, before it sends the server a byte.
        if (PQstatus(conn) == CONNECTION_MADE)
            refuseUnlessAllowed(conn, false);
        if (polling == PGRES_POLLING_OK)
            break;
        if (polling == PGRES_POLLING_FAILED)
            failConnecting(conn);
        if (!waitForSocket(PQsocket(conn), polling == PGRES_POLLING_READING,
                           polling == PGRES_POLLING_WRITING, deadline))
            throw DbError::fromServer(
                ErrorKind::NoAnswer,
                QStringLiteral("El servidor no ha acabat d'acceptar la connexió en %1 segons.")
                    .arg(serverWaitSeconds()),
                QByteArray());
        polling = PQconnectPoll(conn);
    }
    refuseUnlessAllowed(conn, true);
    // From here on libpq never waits on the socket itself: the engine does,
    // within its limit, and a connection dropped at the limit is closed
    // without waiting to say goodbye.
    if (PQsetnonblocking(conn, 1) != 0)
        failConnecting(conn);
    // The server's notices ("does not exist, skipping") are not for the user.
    PQsetNoticeProcessor(
        conn, [](void *, const char *) {}, nullptr);
    return pending.release();
}

} // namespace tavex::db
