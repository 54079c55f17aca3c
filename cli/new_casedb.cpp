// Creates an empty, encrypted case database. An existing file is left alone:
// after a normal end of the program it is the user's copy of their cases.
#include "base/database/DbError.h"
#include "base/datafolder/AppPaths.h"
#include "base/datafolder/HeldDataFiles.h"
#include "base/keys/ProcessHardening.h"
#include "base/text/CNumbers.h"
#include "casestore/AlumneTable.h"
#include "cli/ShellArguments.h"
#include "cli/ToolText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

int main(int argc, char **argv)
{
    // Holds the case database key: no core file, no other process reading its memory.
    tavex::hardenProcess();
    QCoreApplication app(argc, argv);
    tavex::useCNumbersEverywhere(); // files hold the same bytes under any locale
    const QString usage = QStringLiteral("Ús: tavex-new-casedb <fitxer>");
    QStringList files;
    tavex::tools::ShellArguments arguments(app.arguments().mid(1), tavex::tools::HelpAsked::Alone);
    const tavex::tools::Reading reading = arguments.positional(&files, 1).read();
    if (reading == tavex::tools::Reading::Help)
        return tavex::tools::showUsage(usage);
    if (reading != tavex::tools::Reading::Done || files.isEmpty())
        return tavex::tools::refuseCommandLine(usage);
    const QString path = files[0];
    if (const QString held = tavex::heldDataFile(path); !held.isEmpty()) {
        tavex::tools::say(stderr,
                          tavex::heldDataFileText(held) + QStringLiteral(" No s'ha creat res."));
        return 1;
    }
    if (QFileInfo::exists(path))
        return 0;
    try {
        tavex::createCaseDatabase(path, tavex::configuredCaseKey());
    } catch (const std::exception &error) {
        tavex::tools::say(stderr, QDir::toNativeSeparators(path) + QStringLiteral(": ")
                                      + QString::fromUtf8(error.what()));
        return 1;
    }
    return 0;
}
