#pragma once

#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "base/datafolder/AppPaths.h"

#include <memory>
#include <optional>

namespace tavex {

// What start-up found when it checked the data files, which the end checks
// them against.
struct SessionFiles {
    QString caseKey;        // the case database's key, as the user gave it
    QString caseFileKey;    // the key that opened it, derived once (see CaseFileKey.h)
    QByteArray caseSeen;    // its fingerprint when start-up had checked it
    QByteArray normsDigest; // the norms file as checked: the program never writes it
};

// The state the panels share: the paths, the files checked at start, the
// databases and the case list's recordset. One object, created at start-up
// and handed to every panel. The open case is the case controller's.
struct Session {
    AppPaths paths;
    SessionFiles files;

    std::unique_ptr<db::Workspace> EspaiPrincipal;
    db::Database *BDCasos = nullptr;
    db::Database *BDBarems = nullptr;

    std::unique_ptr<db::Recordset> LlistaCasos; // the case table, later the case list's query

    // Closes the case database, then the norms database, then the workspace.
    void closeDatabases();
};

} // namespace tavex
