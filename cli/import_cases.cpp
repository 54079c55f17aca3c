// Imports the cases of another case database into the team's cases:
//   tavex-importa [--prova] <fitxer>
// The source is a Jet (Access) case database or a case database of this
// program, whose key is tried as TAVEX_ORIGEN_DB_PASSWORD (else the data
// folder's key) and then asked on the terminal without echo. The target is
// the team's database on the server when the setting names one (as the
// program follows it: TAVEX_SERVIDOR, else servidor.conf), else the data
// folder's case database (TAVEX_DATA_DIR), under TAVEX_DB_PASSWORD as the
// other tools take it; while TAVEX Anàlisi holds that file nothing is done.
// --prova only reads and reports. Without it the cases are added at once,
// in one transaction (into the file after a dated backup; the server's
// database is backed up by the server's own tools), and the report is
// written as a CSV file into the data folder's Exportació.
// While the data folder's case database is still the team's Access file (the
// start's conversion declined), importing that very file makes a new case
// database of its cases, which takes the Access file's place once whole; the
// Access file is kept in the backups folder.
//
// Test hook: TAVEX_IMPORTA_ATURA_A=<n> makes the tool kill itself with
// SIGKILL when n cases have been added and before the next (n equal to the
// cases to add: just before the commit). The tests use it to check that a
// killed import leaves the target as it was.
#include "base/database/Database.h"
#include "base/datafolder/AppPaths.h"
#include "base/datafolder/HeldDataFiles.h"
#include "base/keys/CaseKey.h"
#include "base/keys/ProcessHardening.h"
#include "base/keys/TerminalKey.h"
#include "base/text/CNumbers.h"
#include "caseimport/CaseImport.h"
#include "caseimport/JetCaseTarget.h"
#include "caseimport/ReportFile.h"
#include "caseimport/RowChecks.h"
#include "caseimport/SourceOpening.h"
#include "casestore/AlumneTable.h"
#include "cli/ShellArguments.h"
#include "cli/ToolProcess.h"
#include "cli/ToolServer.h"
#include "cli/ToolText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

namespace {

using tavex::tools::say;

using namespace tavex;

volatile std::sig_atomic_t interrupted = 0;
volatile std::sig_atomic_t askingKey = 0;

void onInterrupt(int signal)
{
    if (askingKey) {
        restoreTerminalEcho();
        tools::endNow(128 + signal);
    }
    interrupted = 1;
}

QString usage()
{
    return QStringLiteral("Ús: tavex-importa [--prova] [--usuari <nom>] <fitxer>\n"
                          "  Importa els casos d'una altra base de dades de casos (en format "
                          "Access o d'aquest programa) a la de la carpeta de dades "
                          "(TAVEX_DATA_DIR).\n"
                          "  --prova  només llegeix i diu què s'importaria; no escriu res.\n"
                          "  Sense --prova, els casos s'afegeixen de seguida, després d'una "
                          "còpia de seguretat.\n"
                          "  Si hi ha un servidor de l'equip configurat (TAVEX_SERVIDOR o "
                          "servidor.conf), els casos van a la base de dades de l'equip, al "
                          "servidor, i no es fa cap còpia (el servidor es copia amb les seves "
                          "eines).\n")
           + tools::userOptionUsage();
}

QString lineText(const caseimport::ReportLine &line)
{
    QString text = QStringLiteral("Fila %1 (referència %2, %3): %4")
                       .arg(line.row)
                       .arg(caseimport::storedValueText(line.reference),
                            caseimport::storedValueText(line.name), caseimport::outcomeText(line));
    if (!line.doubts.isEmpty())
        text += QStringLiteral("; valors dubtosos: ") + line.doubts.join(QStringLiteral("; "));
    if (!line.changes.isEmpty())
        text += QStringLiteral("; valors canviats: ") + line.changes.join(QStringLiteral("; "));
    return text;
}

// The key of another member's file, asked on the terminal as at start.
std::optional<GivenKey> askSourceKey(const QString &file, bool wrongBefore)
{
    if (wrongBefore)
        say(stderr, QStringLiteral("La clau no és correcta."));
    const QByteArray prompt = QStringLiteral("Clau de la base de dades de casos %1: ")
                                  .arg(QDir::toNativeSeparators(file))
                                  .toUtf8();
    askingKey = 1;
    std::optional<QString> key = askHiddenOnTerminal(prompt.constData());
    askingKey = 0;
    if (!key)
        return std::nullopt;
    return GivenKey{*key, false};
}

// The data folder's case database, held while the import runs; null when
// it cannot be used (said on stderr).
std::unique_ptr<db::Database> openTargetFile(const QString &targetPath, const QString &key,
                                             bool trial)
{
    if (!QFileInfo(targetPath).isFile()) {
        say(stderr, QStringLiteral("No hi ha cap base de dades de casos a %1: obriu TAVEX Anàlisi "
                                   "un cop perquè la creï. No s'ha importat res.")
                        .arg(QDir::toNativeSeparators(targetPath)));
        return nullptr;
    }
    if (const QString held = heldDataFile(targetPath); !held.isEmpty()) {
        say(stderr, heldDataFileText(held) + QStringLiteral(" No s'ha importat res."));
        return nullptr;
    }
    try {
        auto target =
            db::Database::open(targetPath, {.exclusive = true, .readOnly = trial, .key = key});
        // The engine reads the file, and so tries the key, on the first query.
        target->tableNames();
        return target;
    } catch (const db::DbError &error) {
        if (error.kind() == db::ErrorKind::Busy)
            say(stderr, heldDataFileText(targetPath) + QStringLiteral(" No s'ha importat res."));
        else if (error.kind() == db::ErrorKind::WrongKey)
            say(stderr, QStringLiteral("La clau de la base de dades de casos %1 no és aquesta: "
                                       "doneu la clau de l'equip a TAVEX_DB_PASSWORD. No s'ha "
                                       "importat res.")
                            .arg(QDir::toNativeSeparators(targetPath)));
        else
            say(stderr, engineErrorText(QStringLiteral("No s'ha pogut obrir %1. No s'ha importat "
                                                       "res.")
                                            .arg(QDir::toNativeSeparators(targetPath)),
                                        error));
        return nullptr;
    }
}

// The team's database on the server; null when it cannot be reached (said on stderr).
std::unique_ptr<db::Database> connectToTeam(const tools::ToolLogin &login)
{
    try {
        askingKey = 1; // the password may be asked on the terminal
        auto database = tools::connectForTool(login);
        askingKey = 0;
        return database;
    } catch (const db::DbError &error) {
        askingKey = 0;
        say(stderr,
            tools::serverFailureText(login, error) + QStringLiteral("\nNo s'ha importat res."));
        return nullptr;
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Holds case database keys: no core file, no other process reading its memory.
    hardenProcess();
    tools::writesFailOverSizeLimit();
    tools::onInterruptSignals(onInterrupt, true);
    QCoreApplication app(argc, argv);
    useCNumbersEverywhere(); // files hold the same bytes under any locale

    bool trial = false;
    QStringList sources;
    tools::ToolLogin login;
    tools::ShellArguments arguments(app.arguments().mid(1));
    tools::takeUserOption(arguments, &login.givenUser);
    switch (arguments.flag(QStringLiteral("--prova"), &trial).positional(&sources, 1).read()) {
    case tools::Reading::Done: break;
    case tools::Reading::Help: return tools::showUsage(usage());
    default:
        return tools::refuseCommandLine(usage(), tools::unknownArgumentText(arguments.offending()));
    }
    if (sources.isEmpty())
        return tools::refuseCommandLine(usage());
    const QString sourcePath = sources[0];

    const AppPaths paths = AppPaths::fromEnvironment();
    const ServerSetting &setting = login.setting;
    if (QString refused; !tools::readToolServerSetting(&login.setting, &refused)) {
        say(stderr, refused + QStringLiteral(" No s'ha importat res."));
        return 1;
    }
    // A case database still in Access format is brought in whole, into a new one.
    caseimport::JetCaseTarget jetTarget;
    if (!setting.usesServer()) {
        try {
            jetTarget = caseimport::jetCaseTarget(paths, sourcePath, configuredCaseKey());
        } catch (const caseimport::SourceError &error) {
            say(stderr, error.message());
            return 1;
        }
    }
    // With a team server the cases go to the team's database; the data
    // folder's file, if any, may then be the source itself.
    const QString targetPath = setting.usesServer()    ? QString()
                               : jetTarget.replacement ? jetTarget.newDatabase
                                                       : paths.caseDatabase();
    const QString targetKey = configuredCaseKey();
    std::unique_ptr<db::Database> target =
        setting.usesServer() ? connectToTeam(login) : openTargetFile(targetPath, targetKey, trial);
    if (!target)
        return 1;

    const QString configured = qEnvironmentVariable("TAVEX_ORIGEN_DB_PASSWORD", targetKey);
    std::unique_ptr<caseimport::CaseSource> source;
    try {
        source = caseimport::openCaseSource(
            sourcePath, targetPath, configured,
            [&](bool wrongBefore, bool) { return askSourceKey(sourcePath, wrongBefore); });
    } catch (const caseimport::SourceError &error) {
        say(stderr, error.message());
        return 1;
    }
    if (!source) {
        say(stderr, hasTerminal()
                        ? QStringLiteral("No s'ha donat cap clau. No s'ha importat res.")
                        : QStringLiteral("La clau de %1 no és la de l'equip i no hi ha cap "
                                         "terminal on demanar-la: doneu-la a "
                                         "TAVEX_ORIGEN_DB_PASSWORD. No s'ha importat res.")
                              .arg(QDir::toNativeSeparators(sourcePath)));
        return 1;
    }

    const qint64 stopAt =
        qEnvironmentVariable("TAVEX_IMPORTA_ATURA_A", QStringLiteral("-1")).toLongLong();
    const bool terminal = tools::errorOutputIsTerminal();
    const auto progress = [&](qint64 done, qint64 total) {
        if (done == stopAt)
            tools::endAsKilled();
        if (terminal && (done % 1000 == 0 || done == total)) {
            std::fprintf(stderr, "\rS'han afegit %lld de %lld casos", static_cast<long long>(done),
                         static_cast<long long>(total));
            std::fflush(stderr);
        }
        return interrupted == 0;
    };

    caseimport::ImportReport report;
    const QDateTime now = QDateTime::currentDateTime();
    try {
        if (trial) {
            report = caseimport::planImport(*source, *target);
        } else {
            if (!target->isServer())
                upgradeAlumne(*target);
            // A new file needs no dated copy: the Access file is kept whole.
            report = caseimport::importCases(
                *source, *target,
                jetTarget.replacement ? std::nullopt : caseimport::datedBackupFor(*target, paths),
                now, progress);
        }
    } catch (const caseimport::SourceError &error) {
        say(stderr, error.message());
        return 1;
    } catch (const caseimport::ImportError &error) {
        say(stderr, error.message());
        return 1;
    } catch (const db::DbError &error) {
        say(stderr, engineErrorText(QStringLiteral("No s'han pogut importar els casos. No s'ha "
                                                   "importat res."),
                                    error));
        return 1;
    }
    if (terminal && !trial)
        std::fprintf(stderr, "\n");
    if (!report.written && (!trial || interrupted)) {
        say(stderr, QStringLiteral("Importació interrompuda: no s'ha afegit cap cas."));
        return 130;
    }
    if (jetTarget.replacement && !trial) {
        target->close();
        if (QString why; !jetTarget.replacement->putInPlace(now, &why)) {
            say(stderr, why + QStringLiteral(" No s'ha importat res."));
            return 1;
        }
    }
    for (const caseimport::ReportLine &line : report.lines)
        say(stdout, lineText(line));
    say(stdout, caseimport::summaryText(report));
    if (trial) {
        say(stdout, QStringLiteral("És una prova: no s'ha escrit res."));
        return 0;
    }
    if (!report.backup.isEmpty())
        say(stdout, QStringLiteral("Còpia de seguretat d'abans de la importació: %1")
                        .arg(QDir::toNativeSeparators(report.backup)));
    else if (jetTarget.replacement)
        say(stdout, QStringLiteral("La base de dades de casos en format Access s'ha substituït "
                                   "per una de nova, amb els casos importats.\n")
                        + jetTarget.replacement->keptText());
    else if (target->isServer() && report.counts.toImport > 0)
        say(stdout, caseimport::noBackupOnServerText());
    try {
        const QString written = caseimport::writeReportFile(report, paths.exportFolder(), now);
        say(stdout, QStringLiteral("Informe: %1").arg(QDir::toNativeSeparators(written)));
    } catch (const caseimport::ImportError &error) {
        say(stderr, error.message() + QStringLiteral(" Els casos s'han importat igualment."));
        return 1;
    }
    return 0;
}
