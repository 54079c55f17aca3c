#pragma once

#include <QString>

namespace tavex::db {

// A libpq connection string (or message) with any password taken out, fit
// for a message or a log: "password=..." and the password of a URI.
QString withoutPassword(const QString &text);

// The host and TLS mode a libpq connection string asks for, as libpq would
// take them: from the string, else from PGHOST and PGSSLMODE.
struct ServerAddress {
    QString host;    // empty: the machine's own Unix socket
    QString sslMode; // empty: libpq's default ("prefer")
    // True when the server is this machine: a socket folder, localhost or a loopback address.
    bool isLocal() const;
    // True when libpq refuses to go on without TLS.
    bool requiresTls() const;
};

// Reads the address out of `conninfo`; false, with libpq's reason in
// `error`, when it is no connection string at all.
bool parseServerAddress(const QString &conninfo, ServerAddress *address, QString *error);

} // namespace tavex::db
