#pragma once

#include "base/AppPaths.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tavex {

// The data files the start would open that are Access (Jet) databases: a
// team's files from its older setting. Each is the data folder's file, or,
// when the data folder has none, the application-folder copy the start
// would restore it from.
struct JetDataFiles {
    QString cases; // empty: the case database is not a Jet file
    QString norms; // empty: the norms database is not a Jet file
    bool any() const { return !cases.isEmpty() || !norms.isEmpty(); }
    QStringList all() const;
};

JetDataFiles findJetDataFiles(const AppPaths &paths);

struct JetConversion {
    QString fault;   // Catalan, naming the file; empty when both came in
    QString summary; // what came in, for the user
    QString report;  // the import report's CSV file; empty when no cases came in
};

// Turns the Jet files into this program's databases in the data folder: the
// cases into a new case database under `caseKey`, the norms into a new norms
// database. Both are written whole beside the data folder's files first; only
// then are the Jet originals kept, untouched, in the backups folder (named
// "<name> (Access) AAAAMMDD-HHMMSS.mdb", never pruned nor restored from) and
// the new files put in their place. On any failure the new files are removed
// and every original is where it was.
JetConversion convertJetDataFiles(const AppPaths &paths, const JetDataFiles &found,
                                  const QString &caseKey, const QDateTime &now);

} // namespace tavex
