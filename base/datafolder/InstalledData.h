#pragma once

#include "base/datafolder/AppPaths.h"

#include <QString>

namespace tavex {

// What an installed program does before the data files are prepared; nothing
// when it runs from a build tree. Makes the per-user application folder
// (0700) when it is missing. On a new user's first start (no data folder
// yet) puts the shipped norms database and empty case database into the
// application folder, from where preparation restores them into the data
// folder, and records which norms the package gave. A later package with
// other norms replaces the data folder's norms only while they are still
// the ones an earlier package gave: norms a team loaded itself are never
// replaced. Like preparation, it reports nothing: an action that fails is
// skipped.
void prepareInstalledData(const AppPaths &paths);

// The file in the application folder that records the digest of the norms
// the package gave.
QString packageNormsRecord(const AppPaths &paths);

} // namespace tavex
