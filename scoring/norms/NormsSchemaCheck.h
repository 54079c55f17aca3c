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

// Checks every row of an open norms database, whose schema has passed
// normsSchemaFault(), by the rules the norms tool checks its files by: every
// row that scoring needs is there (every norm age by every scale code, every
// direct score from 0 to the scale's largest, every predictor row of ages 3
// to 16), codes are written as the program writes them, centiles lie within
// 0 to 100 and never fall, deviations are greater than 0, and every value is
// of its kind. Returns an empty text when all holds, else a Catalan sentence
// naming the table, the row and the rule. Engine errors go to the caller.
QString normsContentFault(db::Database &database);

} // namespace tavex::norms
