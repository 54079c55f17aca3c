// Builds the norms database from the three CSV files of a folder or from a
// Jet (Access) norms database:
//   tavex-barems <carpeta-csv | Barems.mdb en format Access> <Barems.mdb de sortida>
// Every rule is checked first; a file or table that breaks one is named with
// its line or row and the rule, and nothing is written. Only a new file or a norms database
// is written, and not while the running program holds the folder's databases.
#include "base/CNumbers.h"
#include "base/HeldDataFiles.h"
#include "base/jet/JetFile.h"
#include "scoring/norms/NormsCsv.h"
#include "scoring/norms/NormsDatabase.h"
#include "scoring/norms/NormsJet.h"
#include "tools/ToolText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

using tavex::tools::say;

QString usage()
{
    return QStringLiteral("Ús: tavex-barems <carpeta amb Centils.csv, Gauss.csv i Predictors.csv, "
                          "o Barems.mdb en format Access> <Barems.mdb de sortida>");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tavex::useCNumbersEverywhere(); // files hold the same bytes under any locale
    const QStringList args = app.arguments();
    if (args.size() == 2 && tavex::tools::asksForHelp(args[1])) {
        say(stdout, usage());
        return 0;
    }
    if (args.size() != 3 || tavex::tools::looksLikeOption(args[1])
        || tavex::tools::looksLikeOption(args[2])) {
        say(stderr, usage());
        return 2;
    }
    const QString source = args[1];
    const QString target = args[2];

    // A Jet file is told by its header. A folder (or nothing at all) is the
    // CSV source as ever; any other file goes to the Jet reader, which says
    // what is wrong with it.
    const QFileInfo sourceInfo(source);
    const bool jet =
        tavex::jet::JetFile::looksLikeJet(source) || (sourceInfo.exists() && !sourceInfo.isDir());
    tavex::norms::NormTables tables;
    try {
        tables = jet ? tavex::norms::readNormsJet(source) : tavex::norms::readNormsCsv(source);
    } catch (const tavex::norms::NormsError &error) {
        say(stderr, error.message());
        say(stderr, QStringLiteral("No s'ha escrit cap base de dades."));
        return 1;
    }

    // Only a new file or a norms database is written, never while the
    // program holds the folder's databases.
    QString refusal;
    if (const QString held = tavex::heldDataFile(target); !held.isEmpty())
        refusal = tavex::heldDataFileText(held);
    else
        refusal = tavex::norms::normsTargetFault(target);
    if (!refusal.isEmpty()) {
        say(stderr, refusal);
        say(stderr, QStringLiteral("No s'ha escrit cap base de dades."));
        return 1;
    }
    // A link to a norms database stays a link: the file it names is replaced.
    const QFileInfo given(target);
    const QString written = given.isSymLink() ? given.canonicalFilePath() : target;

    try {
        tavex::norms::writeNormsDatabase(tables, written);
    } catch (const std::exception &error) {
        say(stderr,
            QStringLiteral("No s'ha pogut escriure %1: %2")
                .arg(QDir::toNativeSeparators(target), QString::fromStdString(error.what())));
        return 1;
    }
    say(stdout,
        QStringLiteral("S'ha escrit %1: %2 files de Centils, %3 de Gauss i %4 de Predictors.")
            .arg(QDir::toNativeSeparators(target))
            .arg(tables.centils.size())
            .arg(tables.gauss.size())
            .arg(tables.predictors.size()));
    return 0;
}
