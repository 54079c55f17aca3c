#pragma once

#include <QString>

namespace tavex::db {

// A libpq connection string (or message) with any password taken out, fit
// for a message or a log: the value of "password=…" read as libpq reads it
// (quoted, or up to an unescaped blank), "?password=…" up to the next '&',
// and the password of postgresql://user:password@host.
QString withoutPassword(const QString &text);

// The user libpq logs in as with `conninfo`: the one the string names, else
// PGUSER, else the system user's name.
QString loginUser(const QString &conninfo);

// The host and TLS mode a libpq connection string asks for, as libpq would
// take them: from the string, else from PGHOST and PGSSLMODE.
struct ServerAddress {
    QString host;    // empty: the machine's own Unix socket
    QString sslMode; // empty: libpq's default ("prefer")
    QString user;    // empty: libpq's default (the system user's name)
    // True when the server is this machine: a socket folder, localhost or a loopback address.
    bool isLocal() const;
    // True when libpq refuses to go on without TLS.
    bool requiresTls() const;
};

// Reads the address out of `conninfo`; false, with the reason in Catalan in
// `error`, when libpq cannot read it. The reason never quotes the string:
// libpq's own message would show the piece it stumbled on.
bool parseServerAddress(const QString &conninfo, ServerAddress *address, QString *error);

// `conninfo` with the login a user typed added to it, each value quoted as
// libpq reads it back whatever it holds (blanks, quotes, backslashes, "=").
// A key=value string gets user='…' password='…' at its end, a URI the same
// in its query, percent-encoded; either way they win over what the string
// says. An empty user or password is left out: libpq's default then holds.
QString withLogin(const QString &conninfo, const QString &user, const QString &password);

} // namespace tavex::db
