#pragma once

#include <QVariantList>

namespace tavex::db {

// Positional values for the `?` placeholders of an SQL text. Every value that
// comes from a user travels here, never inside the SQL text itself.
using Params = QVariantList;

} // namespace tavex::db
