#pragma once

#include <QString>

namespace tavex::db {

// Whether the team's server named by a libpq connection string answers at
// all, asked before any login (PQpingParams, under the time limits of
// ServerLimits.h): a user is never asked for a password a server that is
// not there could not take.
struct ServerReach {
    bool reached = true;
    // Not reached: why, in Catalan, then libpq's own words when it gave
    // any (tidied, without a password).
    QString why;
};

ServerReach reachServer(const QString &conninfo);

} // namespace tavex::db
