#pragma once

#include <QString>

namespace tavex {

// Which back end a run uses: the encrypted file, or the team's database on
// a PostgreSQL server named by a libpq connection string. The string goes
// to libpq unchanged, so its own conventions (PGUSER, PGPASSWORD,
// PGSSLMODE, ~/.pgpass) keep working.
struct ServerSetting {
    QString conninfo; // empty: the file
    QString origin;   // where it came from: "TAVEX_SERVIDOR" or servidor.conf's path
    bool usesServer() const { return !conninfo.isEmpty(); }
};

// $TAVEX_SERVIDOR when set, else the file servidor.conf in `configFolder`
// (AppPaths::configFolder()), else the file back end. A servidor.conf holds
// the connection string on one or more lines; lines starting with # are
// comments. It is read only as a regular file of at most 64 KiB
// (readSettingFile). Returns false with a Catalan message in `error` when
// the setting cannot be used: unreadable, no regular file, too large,
// empty, no connection string libpq can read, a password in a file its
// group or others may read (libpq's rule for ~/.pgpass), or a server on
// another machine reached without TLS. No message holds any part of a
// password, nor the file's content.
bool readServerSetting(const QString &configFolder, ServerSetting *setting, QString *error);

// What is wrong with `conninfo` as the team's server (`origin` names where
// it came from), in Catalan; empty when nothing is. A host other than this
// machine needs sslmode require, verify-ca or verify-full.
QString serverSettingFault(const QString &conninfo, const QString &origin);

} // namespace tavex
