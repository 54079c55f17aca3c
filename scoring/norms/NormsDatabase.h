#pragma once

#include "scoring/norms/NormTables.h"

#include <QFileDevice>
#include <QString>

namespace tavex::db {
class Database;
}

namespace tavex::norms {

// The norms hold no case data: their files are readable by every user of
// the machine, whatever the umask.
inline constexpr QFileDevice::Permissions NormsFileMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
    | QFileDevice::ReadOther;

// CREATE TABLE and index statements of an empty norms database: the file's,
// or with `server` the team server's, each in its engine's own types.
QStringList normsSchema(bool server);
// The tables normsSchema() makes.
QStringList normsTableNames();

// The table whose row marks illustrative norms, and its CREATE TABLE (one
// text column, written alike for both engines).
QString illustrativeMarkTable();
QString illustrativeMarkSchema();

// Inserts the rows of `tables` into the norm tables of an open database
// (and the illustrative mark into Illustratius, which must be there when
// `tables` is illustrative), sorted by age, scale (or type) and direct
// score. No transaction of its own: the caller's holds it.
void insertNormTables(db::Database &database, const NormTables &tables);

// Replaces the norms of the team's database on the server by `tables`, the
// illustrative mark included, in one transaction: on any failure nothing
// changes. Throws db::DbError.
void replaceTeamNorms(db::Database &database, const NormTables &tables);

// Writes `tables` into a new norms database at `target` (a plain file, no
// key). Everything goes first into a temporary file in the target's folder,
// in one transaction, and only a complete file replaces `target`: on any
// failure `target` is left as it was and the temporary file is removed.
// Rows are stored sorted by age, scale (or type) and direct score.
// Throws db::DbError or std::runtime_error (Catalan text) on failure.
void writeNormsDatabase(const NormTables &tables, const QString &target);

// The note that marks illustrative norms, in their CSV folder and in table
// Illustratius of their database.
QString illustrativeMarkText();

// True when the norms in `database` carry the illustrative mark.
bool hasIllustrativeMark(db::Database &database);

// True when `path` is an unencrypted database with the tables of a norms
// database and no case table.
bool isNormsDatabaseFile(const QString &path);

// Why the norms tool must not write `target`, in a Catalan sentence that
// names it; empty when it may: nothing is there yet, or a norms database is.
// A case database, a special file (folder, pipe, device, or a link to one),
// an empty file and any file not recognised are never replaced.
QString normsTargetFault(const QString &target);

} // namespace tavex::norms
