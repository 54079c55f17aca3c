#pragma once

#include "base/database/Database.h"
#include "support/BuiltProgram.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// The norms the program ships, as CSV files.
inline const QString ShippedNorms = QStringLiteral(TAVEX_SOURCE_DIR "/data/norms");

// A norms database opened as the program opens it: shared, read only.
inline std::unique_ptr<tavex::db::Database> openReadOnly(const QString &path)
{
    tavex::db::OpenOptions options;
    options.exclusive = false;
    options.readOnly = true;
    return tavex::db::Database::open(path, options);
}

// Runs tavex-barems from the build's bin folder.
inline ProgramRun runNormsTool(const QString &csvFolder, const QString &target)
{
    return runBuiltProgram("tavex-barems", {csvFolder, target});
}
