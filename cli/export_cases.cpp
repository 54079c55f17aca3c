// Exports every case of the team's cases with its scores, for IT and scripts:
//   tavex-exporta [--csv|--csv-full-de-calcul|--xlsx] [--pseudonims] <fitxer>
// The cases and norms are those of the team's database on the server when
// the setting names one (TAVEX_SERVIDOR, else servidor.conf, as the program
// follows it), else those of the data folder (TAVEX_DATA_DIR), opened for
// reading only; while TAVEX Anàlisi holds those files nothing is done. The
// file is written whole or not at all: Ctrl+C or an error leaves no file
// behind.
#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "base/datafolder/AppPaths.h"
#include "base/keys/ProcessHardening.h"
#include "base/text/CNumbers.h"
#include "cli/ShellArguments.h"
#include "cli/ToolProcess.h"
#include "cli/ToolServer.h"
#include "cli/ToolText.h"
#include "reports/CaseExport.h"
#include "reports/Pseudonyms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

namespace {

using tavex::tools::say;

using namespace tavex;

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int)
{
    interrupted = 1;
}

QString usage()
{
    return QStringLiteral("Ús: tavex-exporta [--csv|--csv-full-de-calcul|--xlsx] [--pseudonims] "
                          "[--usuari <nom>] <fitxer>\n"
                          "  Exporta tots els casos amb les seves puntuacions a un full de "
                          "càlcul XLSX (per defecte) o CSV.\n"
                          "  --csv  CSV per a programes d'estadística: separat per comes, punt "
                          "decimal.\n"
                          "  --csv-full-de-calcul  CSV per a fulls de càlcul: separat per punts i "
                          "comes, coma decimal.\n"
                          "  --pseudonims  sense noms, i la referència canviada per un pseudònim.\n"
                          "  Les bases de dades són les de la carpeta de dades (TAVEX_DATA_DIR), o "
                          "la de l'equip al servidor si n'hi ha un de configurat (TAVEX_SERVIDOR "
                          "o servidor.conf).\n")
           + tools::userOptionUsage();
}

std::unique_ptr<db::Database> openForReading(const QString &path, const QString &key)
{
    if (!QFileInfo::exists(path))
        throw db::DbError(
            db::ErrorKind::NotFound,
            QStringLiteral("no hi ha el fitxer %1").arg(QDir::toNativeSeparators(path)));
    // Held while we read, so that the program cannot start writing meanwhile.
    return db::Database::open(path, {.exclusive = true, .readOnly = true, .key = key});
}

// Why `target` must not be written over, or empty: a new file, or an export
// of this tool in the same format (either kind of CSV for a CSV). Anything else (the case database typed by
// mistake, a folder, a device) is someone's data or no file at all.
QString targetFault(const QString &target, reports::ExportFormat format)
{
    const QFileInfo info(target);
    if (!info.exists() && !info.isSymLink())
        return {};
    const QString name = QDir::toNativeSeparators(target);
    if (!info.isFile())
        return QStringLiteral("%1 no és un fitxer normal: no s'hi escriu res.").arg(name);
    QFile file(target);
    const QByteArray start = file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
    const bool csv = format != reports::ExportFormat::Xlsx;
    const bool ours = csv ? start.startsWith("\xEF\xBB\xBF"
                                             "EAP,")
                                || start.startsWith("\xEF\xBB\xBF"
                                                    "EAP;")
                          : start.startsWith("PK\x03\x04");
    if (ours)
        return {};
    return QStringLiteral("El fitxer %1 ja existeix i no és una exportació %2 de TAVEX Anàlisi: "
                          "no s'hi escriu res. Trieu un altre nom o esborreu-lo primer.")
        .arg(name, csv ? QStringLiteral("CSV") : QStringLiteral("XLSX"));
}

// Opens the data folder's case and norms databases for reading, making the
// pseudonym secret first when it is asked for and there is none yet. False
// when they cannot be used (said on stderr).
bool openDataFolder(const AppPaths &paths, bool pseudonyms, std::unique_ptr<db::Database> *casos,
                    std::unique_ptr<db::Database> *barems)
{
    const QString key = configuredCaseKey();
    try {
        *casos = openForReading(paths.caseDatabase(), key);
        if (pseudonyms && reports::readPseudonymSecret(**casos).isEmpty()) {
            // The first pseudonymised export makes the secret: the one write.
            (*casos)->close();
            auto writable =
                db::Database::open(paths.caseDatabase(), {.exclusive = true, .key = key});
            reports::ensurePseudonymSecret(*writable);
            writable->close();
            *casos = openForReading(paths.caseDatabase(), key);
        }
        *barems = openForReading(paths.normsDatabase(), {});
        return true;
    } catch (const db::DbError &error) {
        if (error.kind() == db::ErrorKind::Busy)
            say(stderr, QStringLiteral("TAVEX Anàlisi té obertes les bases de dades de %1. "
                                       "Tanqueu el programa i torneu-ho a provar; no s'ha escrit "
                                       "res.")
                            .arg(QDir::toNativeSeparators(paths.dataFolder)));
        else if (error.kind() == db::ErrorKind::WrongKey && *casos == nullptr)
            say(stderr, QStringLiteral("La clau de la base de dades de casos no és aquesta: doneu "
                                       "la clau de l'equip a TAVEX_DB_PASSWORD. No s'ha escrit "
                                       "res."));
        else
            say(stderr, QStringLiteral("No s'han pogut obrir les bases de dades: %1. No s'ha "
                                       "escrit res.")
                            .arg(error.engineText()));
        return false;
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Holds the case database key: no core file, no other process reading its memory.
    tavex::hardenProcess();
    QCoreApplication app(argc, argv);
    tavex::useCNumbersEverywhere(); // files hold the same bytes under any locale
    std::optional<reports::ExportFormat> format;
    bool pseudonyms = false;
    QStringList targets;
    // The same format may be named twice, but not two formats.
    const auto choose = [&format](reports::ExportFormat chosen) {
        if (format && *format != chosen)
            return false;
        format = chosen;
        return true;
    };
    tools::ToolLogin login;
    tools::ShellArguments arguments(app.arguments().mid(1));
    tools::takeUserOption(arguments, &login.givenUser);
    arguments.flag(QStringLiteral("--csv"), [&] { return choose(reports::ExportFormat::Csv); })
        .flag(QStringLiteral("--csv-full-de-calcul"),
              [&] { return choose(reports::ExportFormat::SpreadsheetCsv); })
        .flag(QStringLiteral("--xlsx"), [&] { return choose(reports::ExportFormat::Xlsx); })
        .flag(QStringLiteral("--pseudonims"), &pseudonyms)
        .positional(&targets, 1);
    switch (arguments.read()) {
    case tools::Reading::Done: break;
    case tools::Reading::Help: return tools::showUsage(usage());
    case tools::Reading::Refused:
        say(stderr, QStringLiteral("Trieu només un format: --csv, --csv-full-de-calcul o --xlsx."));
        return 2;
    default:
        return tools::refuseCommandLine(usage(), tools::unknownArgumentText(arguments.offending()));
    }
    if (targets.isEmpty())
        return tools::refuseCommandLine(usage());
    const QString target = targets[0];
    if (!format)
        format = QFileInfo(target).suffix().compare(u"csv", Qt::CaseInsensitive) == 0
                     ? reports::ExportFormat::Csv
                     : reports::ExportFormat::Xlsx;
    if (const QString fault = targetFault(target, *format); !fault.isEmpty()) {
        say(stderr, fault);
        return 1;
    }

    const AppPaths paths = AppPaths::fromEnvironment();
    const ServerSetting &setting = login.setting;
    if (QString refused; !tools::readToolServerSetting(&login.setting, &refused)) {
        say(stderr, refused + QStringLiteral(" No s'ha escrit res."));
        return 1;
    }
    std::unique_ptr<db::Database> casos, barems;
    if (setting.usesServer()) {
        try {
            casos = tools::connectForTool(login);
        } catch (const db::DbError &error) {
            say(stderr,
                tools::serverFailureText(login, error) + QStringLiteral("\nNo s'ha escrit res."));
            return 1;
        }
    } else if (!openDataFolder(paths, pseudonyms, &casos, &barems)) {
        return 1;
    }
    // On the server the team's norms live beside its cases.
    db::Database &norms = barems ? *barems : *casos;

    tavex::tools::onInterruptSignals(onInterrupt, false);
    const bool terminal = tavex::tools::errorOutputIsTerminal();
    qint64 lastShown = -1;
    const auto progress = [&](qint64 done, qint64 total) {
        if (terminal || done == total || done - lastShown >= 10000) {
            std::fprintf(stderr, "%sS'han exportat %lld de %lld casos%s", terminal ? "\r" : "",
                         static_cast<long long>(done), static_cast<long long>(total),
                         terminal ? "" : "\n");
            std::fflush(stderr);
            lastShown = done;
        }
        return interrupted == 0;
    };

    reports::CaseExportOptions options;
    options.format = *format;
    options.pseudonyms = pseudonyms;
    options.normsSource =
        setting.usesServer() ? QStringLiteral("la base de dades de l'equip (%1)").arg(casos->path())
                             : paths.normsDatabase();
    try {
        const reports::ExportResult result =
            reports::exportCases(*casos, norms, target, options, progress);
        if (terminal)
            std::fprintf(stderr, "\n");
        if (result == reports::ExportResult::Cancelled) {
            say(stderr, QStringLiteral("Exportació interrompuda: no s'ha escrit cap fitxer."));
            return 130;
        }
    } catch (const reports::ExportError &error) {
        if (terminal)
            std::fprintf(stderr, "\n");
        say(stderr, error.message() + QStringLiteral(" No s'ha escrit cap fitxer."));
        return 1;
    } catch (const db::DbError &error) {
        if (terminal)
            std::fprintf(stderr, "\n");
        say(stderr, engineErrorText(QStringLiteral("No s'han pogut llegir els casos. No s'ha "
                                                   "escrit cap fitxer."),
                                    error));
        return 1;
    }
    say(stdout, QStringLiteral("S'ha escrit %1.").arg(QDir::toNativeSeparators(target)));
    return 0;
}
