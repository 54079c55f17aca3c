#pragma once

#include <QString>

namespace tavex::db {
class Database;
}

namespace tavex::norms {

// Checks that an open norms database has what scoring reads: the tables
// Centils, Gauss and Predictors, the columns read by name, and the columns of
// Predictors read by their place. Returns an empty text when all is there,
// else a Catalan sentence that names the first table or column missing.
// Engine errors (db::DbError) go to the caller.
QString normsSchemaFault(db::Database &database);

} // namespace tavex::norms
