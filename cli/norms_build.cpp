// Builds the norms database from the three CSV files of a folder or from a
// Jet (Access) norms database:
//   tavex-barems <carpeta-csv | Barems.mdb en format Access> <Barems.mdb de sortida>
// or, when the setting names the team's server, loads them into the team's
// database there:
//   tavex-barems <carpeta-csv | Barems.mdb en format Access>
// Every rule is checked first; a file or table that breaks one is named with
// its line or row and the rule, and nothing is written. Only a new file or a norms database
// is written, and not while the running program holds the folder's databases.
// An Access norms file in the output's place (the start's conversion
// declined) is replaced as that conversion replaces it: kept first, as it
// is, in the folder's «Còpies de seguretat».
// On the server the norms are replaced in one transaction, by the
// coordinator only.
#include "base/database/ConnectionString.h"
#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "base/database/FileKind.h"
#include "base/datafolder/HeldDataFiles.h"
#include "base/datafolder/JetDataFiles.h"
#include "base/datafolder/JetReplacement.h"
#include "base/jet/JetFile.h"
#include "base/keys/ProcessHardening.h"
#include "base/text/CNumbers.h"
#include "cli/ShellArguments.h"
#include "cli/ToolServer.h"
#include "cli/ToolText.h"
#include "scoring/norms/NormsCsv.h"
#include "scoring/norms/NormsDatabase.h"
#include "scoring/norms/NormsJet.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

using tavex::tools::say;

QString usage()
{
    return QStringLiteral("Ús: tavex-barems <carpeta amb Centils.csv, Gauss.csv i Predictors.csv, "
                          "o Barems.mdb en format Access> <Barems.mdb de sortida>\n"
                          "     tavex-barems [--usuari <nom>] <carpeta o Barems.mdb en format "
                          "Access>   (carrega els barems a la base de dades de l'equip, al "
                          "servidor configurat)\n")
           + tavex::tools::userOptionUsage();
}

QString writtenText(const QString &target, const tavex::norms::NormTables &tables)
{
    return QStringLiteral("S'ha escrit %1: %2 files de Centils, %3 de Gauss i %4 de Predictors.")
        .arg(QDir::toNativeSeparators(target))
        .arg(tables.centils.size())
        .arg(tables.gauss.size())
        .arg(tables.predictors.size());
}

// The norms of `source`, every rule checked; false when one is broken,
// said on the error output with `nothingDone`.
bool readSource(const QString &source, tavex::norms::NormTables *tables, const QString &nothingDone)
{
    // A Jet file is told by its header. A folder (or nothing at all) is the
    // CSV source as ever; any other file goes to the Jet reader, which says
    // what is wrong with it.
    const QFileInfo sourceInfo(source);
    const bool jet =
        tavex::jet::JetFile::looksLikeJet(source) || (sourceInfo.exists() && !sourceInfo.isDir());
    try {
        *tables = jet ? tavex::norms::readNormsJet(source) : tavex::norms::readNormsCsv(source);
    } catch (const tavex::norms::NormsError &error) {
        say(stderr, error.message());
        say(stderr, nothingDone);
        return false;
    }
    return true;
}

// The Access (Jet) norms file that the output's place holds: the output
// itself, or, for the data folder's norms database missing there, the
// application folder's copy that the program's start would take (and drop
// once the folder has its own). Empty when there is none.
QString jetNormsAt(const QString &target)
{
    if (tavex::db::fileKind(target) == tavex::db::FileKind::Jet)
        return target;
    const tavex::AppPaths paths = tavex::AppPaths::fromEnvironment();
    if (tavex::sameEntry(target, paths.normsDatabase()))
        return tavex::findJetDataFiles(paths).norms;
    return {};
}

// Writes `tables` in the place of the Access norms file `jet`, which is kept
// first; a Jet file that holds no norms is not replaced.
int replaceJetNorms(const tavex::norms::NormTables &tables, const QString &source,
                    const QString &jet, const QString &target, const QString &nothingDone)
{
    if (!tavex::sameEntry(source, jet)) {
        try {
            tavex::norms::readNormsJet(jet);
        } catch (const tavex::norms::NormsError &error) {
            say(stderr, QStringLiteral("El fitxer %1 és en format Access (Jet), però no s'hi han "
                                       "pogut llegir barems: no se substitueix.\n%2")
                            .arg(QDir::toNativeSeparators(jet), error.message()));
            say(stderr, nothingDone);
            return 1;
        }
    }
    tavex::JetReplacement replacing(QFileInfo(target).absolutePath());
    QString why;
    QString staged;
    if (replacing.begin(&why))
        staged = replacing.stage(jet, target, &why);
    try {
        if (!staged.isEmpty())
            tavex::norms::writeNormsDatabase(tables, staged);
    } catch (const std::exception &error) {
        why = QStringLiteral("No s'ha pogut escriure %1: %2")
                  .arg(QDir::toNativeSeparators(target), QString::fromStdString(error.what()));
        staged.clear();
    }
    if (staged.isEmpty() || !replacing.putInPlace(QDateTime::currentDateTime(), &why)) {
        say(stderr, why);
        say(stderr, nothingDone);
        return 1;
    }
    say(stdout, writtenText(target, tables));
    say(stdout, replacing.keptText());
    return 0;
}

int writeFile(const QString &source, const QString &target)
{
    const QString nothingDone = QStringLiteral("No s'ha escrit cap base de dades.");
    tavex::norms::NormTables tables;
    if (!readSource(source, &tables, nothingDone))
        return 1;

    // Only a new file or a norms database is written, never while the
    // program holds the folder's databases.
    QString refusal;
    if (const QString held = tavex::heldDataFile(target); !held.isEmpty())
        refusal = tavex::heldDataFileText(held);
    else if (const QString jet = jetNormsAt(target); !jet.isEmpty())
        return replaceJetNorms(tables, source, jet, target, nothingDone);
    else
        refusal = tavex::norms::normsTargetFault(target);
    if (!refusal.isEmpty()) {
        say(stderr, refusal);
        say(stderr, nothingDone);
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
    say(stdout, writtenText(target, tables));
    return 0;
}

int loadOnServer(const QString &source, const tavex::tools::ToolLogin &login)
{
    const QString nothingDone = QStringLiteral("No s'ha canviat res al servidor.");
    tavex::norms::NormTables tables;
    if (!readSource(source, &tables, nothingDone))
        return 1;

    std::unique_ptr<tavex::db::Database> database;
    try {
        database = tavex::tools::connectForTool(login);
    } catch (const tavex::db::DbError &failure) {
        say(stderr, tavex::tools::serverFailureText(login, failure));
        say(stderr, nothingDone);
        return 1;
    }
    const QString where = tavex::db::withoutPassword(login.setting.conninfo);
    try {
        QStringList missing;
        for (const QString &table :
             tavex::norms::normsTableNames() + QStringList{tavex::norms::illustrativeMarkTable()})
            if (!database->hasTable(table))
                missing << table;
        if (!missing.isEmpty()) {
            say(stderr, QStringLiteral("La base de dades de l'equip al servidor (%1) no té les "
                                       "taules dels barems (hi falten: %2): cal preparar-la "
                                       "primer amb tavex-servidor init.")
                            .arg(where, missing.join(QStringLiteral(", "))));
            say(stderr, nothingDone);
            return 1;
        }
        tavex::norms::replaceTeamNorms(*database, tables);
    } catch (const tavex::db::DbError &error) {
        // The roles' rights refuse a member: say who may, not only why not.
        if (error.kind() == tavex::db::ErrorKind::NoRight)
            say(stderr,
                QStringLiteral("Només la coordinació de l'equip pot carregar els barems "
                               "al servidor: l'usuari %1 no en té permís.")
                    .arg(database->scalar(QStringLiteral("SELECT session_user")).toString()));
        else
            say(stderr, tavex::engineErrorText(
                            QStringLiteral("No s'han pogut carregar els barems al servidor de "
                                           "l'equip (%1).")
                                .arg(where),
                            error));
        say(stderr, nothingDone);
        return 1;
    }
    say(stdout, QStringLiteral("S'han carregat els barems a la base de dades de l'equip (%1): "
                               "%2 files de Centils, %3 de Gauss i %4 de Predictors%5.")
                    .arg(where)
                    .arg(tables.centils.size())
                    .arg(tables.gauss.size())
                    .arg(tables.predictors.size())
                    .arg(tables.illustrative
                             ? QStringLiteral(", marcats com a il·lustratius (no vàlids per "
                                              "avaluar)")
                             : QString()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // May ask the coordinator's password: no core file, no other process reading its memory.
    tavex::hardenProcess();
    QCoreApplication app(argc, argv);
    tavex::useCNumbersEverywhere(); // files hold the same bytes under any locale
    // A source and an output file; a source alone when the norms go to the server.
    QStringList files;
    tavex::tools::ToolLogin login;
    tavex::tools::ShellArguments arguments(app.arguments().mid(1), tavex::tools::HelpAsked::Alone);
    tavex::tools::takeUserOption(arguments, &login.givenUser);
    const tavex::tools::Reading reading = arguments.positional(&files, 2).read();
    if (reading == tavex::tools::Reading::Help)
        return tavex::tools::showUsage(usage());
    if (reading != tavex::tools::Reading::Done || files.isEmpty())
        return tavex::tools::refuseCommandLine(usage());
    if (files.size() == 2) {
        if (!login.givenUser.isEmpty())
            return tavex::tools::refuseCommandLine(
                usage(), QStringLiteral("--usuari només serveix per carregar els barems al "
                                        "servidor de l'equip, no per escriure un fitxer."));
        return writeFile(files[0], files[1]);
    }
    tavex::ServerSetting &setting = login.setting;
    QString error;
    if (!tavex::tools::readToolServerSetting(&setting, &error)) {
        say(stderr, error);
        say(stderr, QStringLiteral("No s'ha canviat res."));
        return 1;
    }
    if (!setting.usesServer()) {
        return tavex::tools::refuseCommandLine(
            usage(), QStringLiteral("Falta el fitxer de sortida: no hi ha cap servidor "
                                    "configurat on carregar els barems."));
    }
    return loadOnServer(files[0], login);
}
