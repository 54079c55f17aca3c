#pragma once

#include "scoring/norms/NormTables.h"

#include <QString>

namespace tavex::db {
class Database;
}

namespace tavex::norms {

// CREATE TABLE and index statements of an empty norms database.
QStringList normsSchema();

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

// True when `path` exists and another connection holds it open exclusively,
// as the running program does with its databases.
bool isDatabaseHeld(const QString &path);

} // namespace tavex::norms
