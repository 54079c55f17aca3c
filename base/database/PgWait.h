#pragma once

#include <QDeadlineTimer>
#include <memory>

struct pg_conn;
struct pg_result;

namespace tavex::db {

struct PgResultFree {
    void operator()(pg_result *result) const;
};
// A libpq result, cleared with its owner.
using PgResult = std::unique_ptr<pg_result, PgResultFree>;

// Waiting on the team's server without ever blocking for longer than a
// deadline: libpq's own calls wait for as long as the server keeps silent.

// Waits until `socket` can be read (`reading`) or written (`writing`), or
// either; false when `deadline` passed first.
bool waitForSocket(int socket, bool reading, bool writing, const QDeadlineTimer &deadline);

// After a PQsend* call on a connection in libpq's non-blocking mode: sends
// what libpq still holds and reads every result of it. `result` gets the
// first result that failed, else the last one; null when the connection
// failed before any. False when `deadline` passed first: the connection is
// then in an unknown state and is to be dropped.
bool awaitAnswer(pg_conn *conn, const QDeadlineTimer &deadline, PgResult *result);

// True when the server has closed the connection (a restart, an
// administrator, an idle time-out), found without sending it anything:
// what it has already sent is read, and its end noticed.
bool connectionLost(pg_conn *conn);

} // namespace tavex::db
