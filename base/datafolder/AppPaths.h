#pragma once

#include <QString>

namespace tavex {

// Where the program keeps its files.
struct AppPaths {
    QString dataFolder; // holds the databases while the program runs
    QString appFolder;  // holds copies of them between runs
    // The installed program's own read-only data: the norms database and an
    // empty case database it was shipped with. Empty when the program runs
    // from a build tree.
    QString sharedDataFolder;

    static const QString &caseDatabaseName();  // "TAVEX-Kelmar.mdb"
    static const QString &normsDatabaseName(); // "Barems.mdb"

    QString caseDatabase() const { return dataFolder + u'/' + caseDatabaseName(); }
    QString normsDatabase() const { return dataFolder + u'/' + normsDatabaseName(); }
    QString appCaseDatabase() const { return appFolder + u'/' + caseDatabaseName(); }
    QString appNormsDatabase() const { return appFolder + u'/' + normsDatabaseName(); }
    QString exportFolder() const { return dataFolder + QStringLiteral("/Exportació"); }
    QString printFolder() const { return dataFolder + QStringLiteral("/Impressions"); }
    bool installed() const { return !sharedDataFolder.isEmpty(); }
    QString sharedCaseDatabase() const { return sharedDataFolder + u'/' + caseDatabaseName(); }
    QString sharedNormsDatabase() const { return sharedDataFolder + u'/' + normsDatabaseName(); }

    // The paths of the running program: forProgramIn() its executable's folder.
    static AppPaths fromEnvironment();
    // Data folder: $TAVEX_DATA_DIR, else "TAVEXAnàlisi" under the XDG data
    // home (on Windows %APPDATA%). The program is installed when "../share/tavex-analisi" lies beside
    // `programFolder`. Application folder: $TAVEX_APP_DIR; else, installed,
    // "TAVEXAnàlisi" under the XDG state home (on Windows %LOCALAPPDATA%;
    // never the install tree, which other users share); else `programFolder`.
    static AppPaths forProgramIn(const QString &programFolder);
    // Where IT leaves the user's settings (servidor.conf): "TAVEXAnàlisi"
    // under the XDG configuration home (on Windows %APPDATA%).
    static QString configFolder();
};

// The case database key: $TAVEX_DB_PASSWORD, "TOLK" when unset.
QString configuredCaseKey();

} // namespace tavex
