#pragma once

#include "shell/AppPaths.h"
#include "shell/database/Database.h"
#include "shell/database/Recordset.h"

#include <QString>
#include <memory>
#include <optional>

namespace tavex {

// What start-up found when it checked the data files, which the end checks
// them against.
struct SessionFiles {
    QString caseKey;        // the case database's key
    QByteArray normsDigest; // the norms file as checked: the program never writes it
};

// The state the panels share: the databases, the shared recordsets, the
// current case and the scratch values of the case procedures. One object,
// created at start-up and handed to every panel.
struct PubSub {
    AppPaths paths;
    SessionFiles files;

    std::unique_ptr<db::Workspace> EspaiPrincipal;
    db::Database *BDCasos = nullptr;
    db::Database *BDBarems = nullptr;

    std::unique_ptr<db::Recordset> LlistaCasos; // table Alumne, later the case list's query
    std::unique_ptr<db::Recordset> CasActual;   // the current case; unset until one is opened
    std::unique_ptr<db::Recordset> TaulaGauss;
    std::unique_ptr<db::Recordset> TaulaPredictors;
    std::unique_ptr<db::Recordset> SeleccioBarem; // the last query on the norms

    QString TextSQL;
    QString Missatge;
    QString Titol;
    QString CadenaRespostes;
    bool ErrorValidacio = false;
    std::optional<int> EdatCas; // unset until a case is loaded

    // Window sizes for the one layout pass, in twips.
    int AmpladaInicial = 0;
    int AlcadaInicial = 0;
    int AmpladaActual = 0;
    int AlcadaActual = 0;
    double RaoAmplada = 1.0;
    double RaoAlcada = 1.0;
    bool PrimeraDisposicio = true;

    // Closes the case database, then the norms database, then the workspace.
    void closeDatabases();
};

} // namespace tavex
