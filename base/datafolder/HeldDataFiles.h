#pragma once

#include <QString>

namespace tavex {

// The running program holds both databases of its data folder, and a tool
// must not write into that folder meanwhile. Returns the database that is
// held among `target` itself and the case and norms databases in its
// folder; empty when none is.
QString heldDataFile(const QString &target);

// What a tool says when it refuses because `file` is held.
QString heldDataFileText(const QString &file);

} // namespace tavex
