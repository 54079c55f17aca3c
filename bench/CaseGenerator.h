#pragma once

#include <QString>

namespace tavex::bench {

// Fills the case database at `path` (made if missing) with `count` realistic
// cases: Catalan names, the team codes of the program, birth years that give
// ages 3 to 20, filled resources and answer strings with some blanks.
// Deterministic for a given seed.
void generateCases(const QString &path, const QString &key, int count, quint64 seed = 7);

} // namespace tavex::bench
