#include "base/database/PgWait.h"

#include <libpq-fe.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

namespace tavex::db {
namespace {

// One poll of `socket` for at most `milliseconds` (0: only a look): the
// events that came, 0 when none.
short pollOnce(int socket, short events, int milliseconds)
{
#ifdef _WIN32
    WSAPOLLFD watched{};
    watched.fd = SOCKET(socket);
    watched.events = events;
    return WSAPoll(&watched, 1, milliseconds) > 0 ? watched.revents : 0;
#else
    // A signal (EINTR) counts as no event: the caller asks again with
    // the time that is left.
    pollfd watched{socket, events, 0};
    return ::poll(&watched, 1, milliseconds) > 0 ? watched.revents : 0;
#endif
}

} // namespace

void PgResultFree::operator()(pg_result *result) const
{
    PQclear(result);
}

bool waitForSocket(int socket, bool reading, bool writing, const QDeadlineTimer &deadline)
{
    if (socket < 0)
        return true; // libpq's next call reports the failure itself
    // Hang-ups and errors come whatever is asked: the next libpq call reads them.
    const short events = short((reading ? POLLIN : 0) | (writing ? POLLOUT : 0));
    do {
        const qint64 left = deadline.remainingTime();
        if (pollOnce(socket, events, int(qMin<qint64>(left, 60000))) != 0)
            return true;
    } while (!deadline.hasExpired());
    return false;
}

bool awaitAnswer(PGconn *conn, const QDeadlineTimer &deadline, PgResult *result)
{
    result->reset();
    // What does not fit the socket's buffer stays with libpq until the
    // server reads it; its answers are read meanwhile, as libpq asks.
    for (;;) {
        const int flushed = PQflush(conn);
        if (flushed <= 0)
            break; // sent, or failed: PQgetResult tells why
        if (!waitForSocket(PQsocket(conn), true, true, deadline))
            return false;
        PQconsumeInput(conn);
    }
    PgResult failed;
    for (;;) {
        while (PQisBusy(conn)) {
            if (!waitForSocket(PQsocket(conn), true, false, deadline))
                return false;
            // A connection that failed is no longer busy: PQgetResult says
            // why. One that cannot be read and is still busy is given up.
            if (!PQconsumeInput(conn) && PQstatus(conn) != CONNECTION_BAD)
                return false;
        }
        PgResult next(PQgetResult(conn));
        if (!next)
            break;
        const ExecStatusType status = PQresultStatus(next.get());
        if (!failed && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK
            && status != PGRES_EMPTY_QUERY)
            failed = std::move(next);
        else
            *result = std::move(next);
        // A copy the program never starts would wait for ever.
        if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH)
            break;
    }
    if (failed)
        *result = std::move(failed);
    return true;
}

bool connectionLost(PGconn *conn)
{
    if (PQstatus(conn) == CONNECTION_BAD)
        return true;
    // libpq reads once per call: a farewell from the server and its end
    // come one after the other. A bound keeps a chatty server from holding us.
    for (int reads = 0; reads < 64 && PQstatus(conn) != CONNECTION_BAD; ++reads) {
        if (pollOnce(PQsocket(conn), POLLIN, 0) == 0)
            break;
        PQconsumeInput(conn);
    }
    return PQstatus(conn) == CONNECTION_BAD;
}

} // namespace tavex::db
