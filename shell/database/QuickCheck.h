#pragma once

#include <QString>

namespace tavex::db {

class Database;

// Runs the engine's quick integrity check on an open database. Returns an
// empty text when the file is sound, else what the engine found (its own
// text), which is also what an engine error during the check gives.
QString quickCheckFault(Database &database);

} // namespace tavex::db
