#pragma once

#include "support/BuiltProgram.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs tavex-barems from the build's bin folder.
inline ProgramRun runNormsTool(const QString &csvFolder, const QString &target)
{
    return runBuiltProgram("tavex-barems", {csvFolder, target});
}
