// tavex-servidor init | membre <usuari> | coordinador <usuari>: sets up the
// team's database on the PostgreSQL server named by the setting
// (TAVEX_SERVIDOR, else servidor.conf) and adds its members' logins. The
// new password comes from TAVEX_NEW_PASSWORD when set (for scripts);
// otherwise it is asked twice on the terminal, without echo. No password is
// ever written out or passed on a command line.
#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "base/database/ServerSetting.h"
#include "base/datafolder/AppPaths.h"
#include "base/keys/ProcessHardening.h"
#include "base/keys/TerminalKey.h"
#include "base/text/CNumbers.h"
#include "cli/ShellArguments.h"
#include "cli/ToolProcess.h"
#include "cli/ToolServer.h"
#include "cli/ToolText.h"
#include "startup/TeamServer.h"

#include <QCoreApplication>

#include <csignal>
#include <memory>
#include <optional>

namespace {

using tavex::tools::say;

// Runs on an interrupt signal, which may arrive while a hidden password is being asked. It calls
// restoreTerminalEcho first so the terminal is not left without echo, then ends with 128 plus the
// signal's number, e.g. 130 for SIGINT (2).
void onInterrupt(int signal)
{
    tavex::restoreTerminalEcho();
    tavex::tools::endNow(128 + signal);
}

// TAVEX_NEW_PASSWORD, else the terminal's answer given twice alike.
std::optional<QString> newPassword(QString *refusal)
{
    // A nonempty TAVEX_NEW_PASSWORD is taken as it is and never asked twice. An empty one counts
    // as unset and falls through to the terminal.
    QString password = qEnvironmentVariable("TAVEX_NEW_PASSWORD");
    if (!password.isEmpty())
        return password;
    std::optional<QString> first = tavex::askHiddenOnTerminal("Contrasenya nova: ");
    // With no first answer, the message tells apart having no terminal at all, which only the
    // variable can get round, from a terminal where nothing was given.
    if (!first) {
        *refusal = !tavex::hasTerminal()
                       ? QStringLiteral("No hi ha cap terminal on demanar la contrasenya: doneu-la "
                                        "a TAVEX_NEW_PASSWORD.")
                       : QStringLiteral("No s'ha donat cap contrasenya.");
        return std::nullopt;
    }
    std::optional<QString> again = tavex::askHiddenOnTerminal("Repetiu la contrasenya nova: ");
    // A missing second answer counts as a mismatch and gets the same message.
    const bool same = again && *again == *first;
    // The second copy is wiped in every case. The first is wiped only on refusal, because on a
    // match it goes back to the caller, which wipes it after the server call.
    if (again)
        tavex::wipeSecret(*again);
    if (!same) {
        tavex::wipeSecret(*first);
        *refusal = QStringLiteral("Les dues contrasenyes no coincideixen.");
        return std::nullopt;
    }
    return first;
}

} // namespace

int main(int argc, char **argv)
{
    // Holds a new password: no core file, no other process reading its memory.
    tavex::hardenProcess();
    tavex::tools::onInterruptSignals(onInterrupt, true);

    QCoreApplication app(argc, argv);
    tavex::useCNumbersEverywhere();
    const QString usage =
        QStringLiteral(
            "Ús: tavex-servidor [--usuari <nom>] init | membre <usuari> | coordinador <usuari>\n"
            "Prepara la base de dades de l'equip al servidor PostgreSQL de TAVEX_SERVIDOR (o del "
            "fitxer servidor.conf) i hi afegeix els usuaris.\n"
            "  init                 crea les taules i els rols tavex_membre i tavex_coordinador en "
            "una base de dades buida; si ja hi són, no canvia res.\n"
            "  membre <usuari>      crea l'usuari amb el rol tavex_membre.\n"
            "  coordinador <usuari> crea l'usuari amb el rol tavex_coordinador.\n"
            "La contrasenya de l'usuari nou es demana dues vegades al terminal, o es pren de "
            "TAVEX_NEW_PASSWORD.\n")
        + tavex::tools::userOptionUsage();
    QStringList words;
    tavex::tools::ToolLogin toolLogin;
    tavex::tools::ShellArguments arguments(app.arguments().mid(1), tavex::tools::HelpAsked::Alone);
    tavex::tools::takeUserOption(arguments, &toolLogin.givenUser);
    const tavex::tools::Reading reading = arguments.positional(&words, 2).read();
    if (reading == tavex::tools::Reading::Help)
        return tavex::tools::showUsage(usage);
    // Only the single word init, or membre or coordinador followed by exactly one user name, is a
    // command. For example, "init joan" or "membre" alone are refused.
    const bool init = words == QStringList{QStringLiteral("init")};
    const bool login = words.size() == 2 && (words[0] == u"membre" || words[0] == u"coordinador");
    if (reading != tavex::tools::Reading::Done || (!init && !login))
        return tavex::tools::refuseCommandLine(usage);

    tavex::ServerSetting &setting = toolLogin.setting;
    QString error;
    // A setting that can't be read ends with status 1 before any connection is tried.
    if (!tavex::tools::readToolServerSetting(&setting, &error)) {
        say(stderr, error);
        return 1;
    }
    // Without a server this computer keeps its database in a file, so there is nothing to set up
    // and nothing is changed.
    if (!setting.usesServer()) {
        say(stderr,
            QStringLiteral("No hi ha cap servidor configurat: aquest ordinador fa servir la "
                           "base de dades en un fitxer. Doneu la cadena de connexió del "
                           "servidor a TAVEX_SERVIDOR o al fitxer %1. No s'ha canviat res.")
                .arg(tavex::AppPaths::configFolder() + QStringLiteral("/servidor.conf")));
        return 1;
    }

    tavex::team::Outcome outcome;
    std::unique_ptr<tavex::db::Database> database;
    try {
        // Connects before asking for the new password, so an unreachable server or a failed login
        // is reported before the user has typed a password twice.
        database = tavex::tools::connectForTool(toolLogin);
    } catch (const tavex::db::DbError &failure) {
        say(stderr, tavex::tools::serverFailureText(toolLogin, failure)
                        + QStringLiteral("\nNo s'ha canviat res."));
        return 1;
    }
    std::optional<QString> password;
    if (login) {
        QString refusal;
        password = newPassword(&refusal);
        if (!password) {
            say(stderr, refusal + QStringLiteral(" No s'ha canviat res."));
            // Status 2 sets a refused or missing password apart from setting and server failures,
            // which end with 1.
            return 2;
        }
    }
    // Names the server on the standard output before anything is changed, whatever the outcome.
    say(stdout, QStringLiteral("Servidor: %1").arg(database->path()));
    try {
        if (init)
            outcome = tavex::team::initTeamDatabase(*database);
        else
            outcome = tavex::team::addTeamLogin(
                *database, words[1], *password,
                words[0] == u"membre" ? tavex::team::MemberRole : tavex::team::CoordinatorRole);
    } catch (const tavex::db::DbError &failure) {
        // A refusal by the server becomes a failed outcome instead of leaving main. This way the
        // password is still wiped below, and the server's text reaches the error output with "No
        // s'ha canviat res."
        outcome = {false, false,
                   QStringLiteral("El servidor no ho ha acceptat:\n  %1\nNo s'ha canviat res.")
                       .arg(tavex::tidyServerText(failure.engineText()))};
    }
    // Wiped after the server call, whether the server accepted it or refused it.
    if (password)
        tavex::wipeSecret(*password);
    say(outcome.ok ? stdout : stderr, outcome.text);
    return outcome.ok ? 0 : 1;
}
