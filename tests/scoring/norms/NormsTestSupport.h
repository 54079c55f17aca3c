#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs tavex-barems from the build's bin folder.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolRun runNormsTool(const QString &csvFolder, const QString &target)
{
    QProcess process;
    process.start(QStringLiteral(TAVEX_BIN_DIR "/tavex-barems"), {csvFolder, target});
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
