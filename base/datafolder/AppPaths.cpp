#include "base/datafolder/AppPaths.h"
#include "base/keys/CaseKey.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef TAVEX_SHARED_DATA_FROM_PROGRAM
#error "TAVEX_SHARED_DATA_FROM_PROGRAM: the shared data folder relative to the executable's"
#endif

namespace tavex {
namespace {

// "TAVEXAnàlisi" under the XDG base folder `variable` names, or under
// `fallback` in the home folder when it is unset or not absolute.
QString xdgFolder(const char *variable, const QString &fallback)
{
    QString base = qEnvironmentVariable(variable);
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + fallback;
    return QDir::cleanPath(base + QStringLiteral("/TAVEXAnàlisi"));
}

// Windows keeps a user's own files under the profile: roaming (%APPDATA%)
// for the data and the settings, local (%LOCALAPPDATA%) for the copies, which
// are large and belong to this machine. Each has XDG's role here.
enum class Role { Data, Config, State };

QString userFolder(Role role)
{
#ifdef Q_OS_WIN
    if (role == Role::State)
        return xdgFolder("LOCALAPPDATA", QStringLiteral("/AppData/Local"));
    return xdgFolder("APPDATA", QStringLiteral("/AppData/Roaming"));
#else
    switch (role) {
    case Role::Data: return xdgFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
    case Role::Config: return xdgFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"));
    case Role::State: break;
    }
    return xdgFolder("XDG_STATE_HOME", QStringLiteral("/.local/state"));
#endif
}

} // namespace

const QString &AppPaths::caseDatabaseName()
{
    static const QString name = QStringLiteral("TAVEX-Kelmar.mdb");
    return name;
}

const QString &AppPaths::normsDatabaseName()
{
    static const QString name = QStringLiteral("Barems.mdb");
    return name;
}

QString AppPaths::configFolder()
{
    return userFolder(Role::Config);
}

AppPaths AppPaths::fromEnvironment()
{
    return forProgramIn(QCoreApplication::applicationDirPath());
}

AppPaths AppPaths::forProgramIn(const QString &programFolder)
{
    AppPaths paths;
    const QString dataDir = qEnvironmentVariable("TAVEX_DATA_DIR");
    paths.dataFolder = !dataDir.isEmpty() ? QDir::cleanPath(dataDir) : userFolder(Role::Data);

    const QString shared =
        QDir::cleanPath(programFolder + u'/' + QStringLiteral(TAVEX_SHARED_DATA_FROM_PROGRAM));
    if (QFileInfo(shared).isDir())
        paths.sharedDataFolder = shared;

    const QString appDir = qEnvironmentVariable("TAVEX_APP_DIR");
    if (!appDir.isEmpty())
        paths.appFolder = QDir::cleanPath(appDir);
    else if (paths.installed())
        paths.appFolder = userFolder(Role::State);
    else
        paths.appFolder = QDir::cleanPath(programFolder);
    return paths;
}

QString configuredCaseKey()
{
    const QString caseKey = qEnvironmentVariable("TAVEX_DB_PASSWORD");
    return !caseKey.isEmpty() ? caseKey : defaultCaseKey();
}

} // namespace tavex
