#pragma once

#include "scoring/norms/NormTables.h"

#include <QString>

namespace tavex::norms {

// Reads the norm tables of a Jet (Access) norms database: tables Centils and
// Gauss by their columns' names, Predictors with Edat and Tipus by name and
// its values by their place (ordinals 2 to 98). The rows go through the same
// checks as the CSV folder's; a fault is named with the file, the table and
// the row. Published norms carry no illustrative mark.
// Throws NormsError with a Catalan message.
NormTables readNormsJet(const QString &path);

} // namespace tavex::norms
