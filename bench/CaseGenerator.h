#pragma once

#include "casestore/CaseEntries.h"

#include <QString>

#include <memory>

namespace tavex::db {
class Database;
}

namespace tavex::bench {

// Fills the case database at `path` (made if missing) with `count` realistic
// cases: Catalan names, the team codes of the program, birth years that give
// ages 3 to 20, filled resources and answer strings with some blanks.
// Deterministic for a given seed.
void generateCases(const QString &path, const QString &key, int count, quint64 seed = 7);
// The same into an open case database, the file's or the team's on a server.
void generateCases(db::Database &database, int count, quint64 seed = 7);
// One such case, as a user would type it.
CaseEntries sampleCase(quint64 seed);

// A copy of the norms at `shipped` as `folder`/Barems.mdb; empty, after
// saying so on stderr, when the norms have not been built.
QString copyNorms(const QString &shipped, const QString &folder);

// A copy of the norms at `shipped` in `folder`, opened exclusively as the
// program opens its norms; null, after saying so on stderr, when the norms
// have not been built.
std::unique_ptr<db::Database> openNormsCopy(const QString &shipped, const QString &folder);

} // namespace tavex::bench
