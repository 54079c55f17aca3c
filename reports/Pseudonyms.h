#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavex::db {
class Database;
}

// Pseudonyms for exports without names: a keyed hash of a case's team and
// reference under a random secret that lives only inside the encrypted case
// database. The same case always gets the same pseudonym from the same
// database; without that database nobody can tell which case it stands for.

namespace tavex::reports {

// The table that holds the secret, apart from the cases.
QString pseudonymSecretTable();

// The secret of `casos`, or an empty array when none has been made yet.
// Throws db::DbError when the database cannot be read, or holds a secret
// that is not one this program makes (32 bytes).
QByteArray readPseudonymSecret(db::Database &casos);

// The secret of `casos`, made (32 random bytes) when it has none yet: on
// the file by the program, in one transaction; on a team's server by the
// server (members may not write it). Throws db::DbError when it cannot be
// read or written.
QByteArray ensurePseudonymSecret(db::Database &casos);

// The statements that make the secret's table on a team's server, where
// it is made when the team's database is set up (members may not make
// tables). It holds one row at most. With pseudonymSecretMaker().
QStringList pseudonymSecretServerSchema();
// The server's function that makes the secret once and gives it, CREATE OR
// REPLACE, so that init brings it up to date; its name with its arguments,
// for its rights.
QString pseudonymSecretMaker();
QString pseudonymSecretMakerName();

// HMAC-SHA-256 of the team code and the reference under `secret`, as the
// first 12 hexadecimal digits (48 bits): "3f09c2a1d47e".
QString pseudonym(const QByteArray &secret, const QString &eap, qint64 referencia);

} // namespace tavex::reports
