#pragma once

// Runs a program of this build to its end, as a user or a script starts it.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

struct ProgramRun {
    int exitCode = -1; // -1 when it crashed or did not end in time
    QString out;
    QString err;
};

// The exit code of a program killed halfway (by a test's hook, as
// cli/ToolProcess.h's endAsKilled() does): on Unix it dies of a signal,
// a crash here; Windows has no signals, a killed program ends with the
// code its killer gives, 128 + 9 there.
#ifdef Q_OS_WIN
inline constexpr int KilledExitCode = 128 + 9;
#else
inline constexpr int KilledExitCode = -1;
#endif

struct ProgramSettings {
    QMap<QString, QString> set;    // added to this process's environment
    QStringList unset;             // taken out of it
    std::function<void()> inChild; // run in the child just before the program (Unix only)
    // Started with no terminal, as from a desktop launcher or cron: on Unix
    // in a session of its own (setsid), on Windows without a console
    // (DETACHED_PROCESS), so that nothing can be asked of a user.
    bool withoutTerminal = false;
    int timeoutMs = 120000;
};

// The variable that tells a program of this build where the user's settings
// lie (AppPaths::configFolder): XDG's on Linux, %APPDATA% on Windows. A
// test points it at a folder of its own, so that no setting of the user's
// (a team server) reaches the program.
#ifdef Q_OS_WIN
inline const QString ConfigHomeVariable = QStringLiteral("APPDATA");
#else
inline const QString ConfigHomeVariable = QStringLiteral("XDG_CONFIG_HOME");
#endif

// `name` is the program's file name in the build's bin folder ("tavex-exporta").
inline ProgramRun runBuiltProgram(const QString &name, const QStringList &arguments,
                                  const ProgramSettings &settings = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &variable : settings.unset)
        environment.remove(variable);
    for (auto it = settings.set.begin(); it != settings.set.end(); ++it)
        environment.insert(it.key(), it.value());
    QProcess process;
    process.setProcessEnvironment(environment);
#ifdef Q_OS_UNIX
    const bool withoutTerminal = settings.withoutTerminal;
    const std::function<void()> inChild = settings.inChild;
    if (inChild || withoutTerminal)
        process.setChildProcessModifier([withoutTerminal, inChild] {
            if (withoutTerminal)
                ::setsid();
            if (inChild)
                inChild();
        });
#endif
#ifdef Q_OS_WIN
    if (settings.withoutTerminal)
        process.setCreateProcessArgumentsModifier(
            [](QProcess::CreateProcessArguments *created) { created->flags |= DETACHED_PROCESS; });
#endif
    // Text: a Windows program ends its lines with CR LF, read here as LF.
    process.start(QStringLiteral(TAVEX_BIN_DIR "/") + name, arguments,
                  QIODevice::ReadWrite | QIODevice::Text);
    const bool ended = process.waitForFinished(settings.timeoutMs);
    return {ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
