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

struct ProgramRun {
    int exitCode = -1; // -1 when it crashed or did not end in time
    QString out;
    QString err;
};

struct ProgramSettings {
    QMap<QString, QString> set;    // added to this process's environment
    QStringList unset;             // taken out of it
    std::function<void()> inChild; // run in the child just before the program (Unix only)
    // Started with no controlling terminal, as from a desktop launcher or
    // cron (setsid). A Windows program has no terminal of that kind.
    bool withoutTerminal = false;
    int timeoutMs = 120000;
};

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
    // Text: a Windows program ends its lines with CR LF, read here as LF.
    process.start(QStringLiteral(TAVEX_BIN_DIR "/") + name, arguments,
                  QIODevice::ReadWrite | QIODevice::Text);
    process.waitForFinished(settings.timeoutMs);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
