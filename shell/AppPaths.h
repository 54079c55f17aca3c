#pragma once

#include <QString>

namespace tavex {

// Where the program keeps its files.
struct AppPaths {
    QString dataFolder; // holds the databases while the program runs
    QString appFolder;  // holds copies of them between runs

    static const QString &caseDatabaseName();  // "TAVEX-Kelmar.mdb"
    static const QString &normsDatabaseName(); // "Barems.mdb"

    QString caseDatabase() const { return dataFolder + u'/' + caseDatabaseName(); }
    QString normsDatabase() const { return dataFolder + u'/' + normsDatabaseName(); }
    QString appCaseDatabase() const { return appFolder + u'/' + caseDatabaseName(); }
    QString appNormsDatabase() const { return appFolder + u'/' + normsDatabaseName(); }
    QString exportFolder() const { return dataFolder + QStringLiteral("/Exportació"); }
    QString printFolder() const { return dataFolder + QStringLiteral("/Impressions"); }

    // $TAVEX_DATA_DIR, else "TAVEXAnàlisi" under the XDG data home;
    // $TAVEX_APP_DIR, else the executable's folder.
    static AppPaths fromEnvironment();
};

// The case database key: $TAVEX_DB_PASSWORD, "TOLK" when unset.
QString caseDatabasePassword();

} // namespace tavex
