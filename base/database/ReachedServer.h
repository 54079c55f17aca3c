#pragma once

#include <QString>

struct pg_conn;
struct sockaddr;

namespace tavex::db {

// Whether `address` is this machine: a Unix socket, or a loopback address
// (127.0.0.0/8, ::1, or 127.x.y.z written as IPv6).
bool isThisMachine(const sockaddr *address);

// `address` as a user reads it: "198.51.100.1, port 5432", "::1, port
// 5432", or the socket's path.
QString addressText(const sockaddr *address);

// Whether the connection may go on, judged by the address its socket has
// actually reached, whatever named it (the setting, a host list, a service
// file, libpq's variables): this machine, or a connection libpq lets go on
// only over TLS (its sslmode is require, verify-ca or verify-full) and,
// once `loggedIn`, one that uses TLS. Empty when it may; else a Catalan
// message that names the address reached and how to mend the setting.
QString reachedServerFault(pg_conn *conn, bool loggedIn);

} // namespace tavex::db
