#pragma once

#include "base/datafolder/AppPaths.h"
#include "base/datafolder/JetReplacement.h"

#include <QString>

#include <memory>

namespace tavex::caseimport {

// The data folder's case database may still be the team's Access (Jet) file,
// as the start leaves it when the user declines its conversion (or, the data
// folder having none, the application folder's copy the start would take).
// An import of that very file goes into a new case database, which takes
// its place once every case is in; the Access file is kept in the backups
// folder, as the start's conversion keeps it (see JetReplacement). An import
// of any other file is refused then: the team's own cases would be left out.
struct JetCaseTarget {
    std::unique_ptr<JetReplacement> replacement; // null: the case database is no Access file
    QString newDatabase;                         // where the cases go, under the key given
};

// Throws SourceError (Catalan, naming the files) when the import must not go
// on: another file given, another conversion holding the data folder, a new
// database that cannot be made.
JetCaseTarget jetCaseTarget(const AppPaths &paths, const QString &source, const QString &key);

} // namespace tavex::caseimport
