#pragma once

#include "base/AppPaths.h"
#include "base/database/Database.h"
#include "base/database/Recordset.h"

#include <memory>
#include <optional>

namespace tavex {

// What start-up found when it checked the data files, which the end checks
// them against.
struct SessionFiles {
    QString caseKey;        // the case database's key
    QByteArray normsDigest; // the norms file as checked: the program never writes it
};

// The state the panels share: the paths, the databases, the case list's
// recordset, the current case and its stored age. One object, created at
// start-up and handed to every panel.
struct Session {
    AppPaths paths;
    SessionFiles files;

    std::unique_ptr<db::Workspace> EspaiPrincipal;
    db::Database *BDCasos = nullptr;
    db::Database *BDBarems = nullptr;

    std::unique_ptr<db::Recordset> LlistaCasos; // table Alumne, later the case list's query
    std::unique_ptr<db::Recordset> CasActual;   // the current case; unset until one is opened

    // Closes the case database, then the norms database, then the workspace.
    void closeDatabases();
};

} // namespace tavex
