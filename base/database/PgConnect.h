#pragma once

#include <QByteArray>

struct pg_conn;

namespace tavex::db {

// A new connection to the team's server for `conninfo` as libpq reads it
// (its variables, service file and .pgpass apply), with the time limits of
// ServerLimits.h, made without ever blocking past serverWaitSeconds().
// Before anything is sent to a server reached, and again once logged in,
// the address reached is judged (ReachedServer.h). Throws DbError, never
// with a password: NoAnswer past the limit, LoginRefused when the server
// asks for a login or refuses it, Other for an address that is refused,
// NotFound when no server was reached.
pg_conn *openServerConnection(const QByteArray &conninfo);

} // namespace tavex::db
