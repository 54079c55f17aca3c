/*
 * Resolves where the program's data and application folders lie from environment variables, with
 * fallbacks. It also gives the fixed database file names and the case database key, which the
 * environment can override.
 */
#include "shell/AppPaths.h"
#include "shell/CaseKey.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace tavex {

const QString &AppPaths::caseDatabaseName()
{
    // Built once on first use; the returned reference stays valid for the whole run.
    static const QString name = QStringLiteral("TAVEX-Kelmar.mdb");
    return name;
}

const QString &AppPaths::normsDatabaseName()
{
    static const QString name = QStringLiteral("Barems.mdb");
    return name;
}

AppPaths AppPaths::fromEnvironment()
{
    AppPaths paths;
    const QString dataDir = qEnvironmentVariable("TAVEX_DATA_DIR");
    if (!dataDir.isEmpty()) {
        paths.dataFolder = QDir::cleanPath(dataDir);
    } else {
        QString home = qEnvironmentVariable("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
        if (home.isEmpty() || !QDir::isAbsolutePath(home))
            home = QDir::homePath() + QStringLiteral("/.local/share");
        paths.dataFolder = QDir::cleanPath(home + QStringLiteral("/TAVEXAnàlisi"));
    }
    const QString appDir = qEnvironmentVariable("TAVEX_APP_DIR");
    paths.appFolder =
        QDir::cleanPath(appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir);
    return paths;
}

QString caseDatabasePassword()
{
    const QString password = qEnvironmentVariable("TAVEX_DB_PASSWORD");
    // An empty variable counts as unset, so it falls back to the default key.
    return !password.isEmpty() ? password : defaultCaseKey();
}

} // namespace tavex
