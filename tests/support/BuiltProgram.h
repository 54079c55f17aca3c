#pragma once

// Runs a program of this build to its end, as a user or a script starts it.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

struct ProgramRun {
    int exitCode = -1; // -1 when it crashed or did not end in time
    QString out;
    QString err;
};

struct ProgramSettings {
    QMap<QString, QString> set;    // added to this process's environment
    QStringList unset;             // taken out of it
    std::function<void()> inChild; // run in the child just before the program (limits)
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
    if (settings.inChild)
        process.setChildProcessModifier(settings.inChild);
    process.start(QStringLiteral(TAVEX_BIN_DIR "/") + name, arguments);
    process.waitForFinished(settings.timeoutMs);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
