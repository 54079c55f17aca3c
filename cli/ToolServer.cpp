/*
 * Connects the command-line tools to the team's server and words their failures. connectForTool
 * pings the server first, then lets openWithSecret drive two callbacks: open tries a login with
 * the given password or with none, and ask reads a hidden password from the terminal. A failed
 * ping is thrown as NotReached, so that serverFailureText can tell it apart from a refused login.
 */
#include "cli/ToolServer.h"

#include "base/database/ConnectionString.h"
#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "base/database/ServerReach.h"
#include "base/datafolder/AppPaths.h"
#include "base/keys/ProcessHardening.h"
#include "base/keys/SecretOpening.h"
#include "base/keys/TerminalKey.h"
#include "cli/ShellArguments.h"
#include "cli/ToolText.h"

namespace tavex::tools {

namespace {

// A server that did not answer the ping: told in our words alone.
class NotReached : public db::DbError {
public:
    // The ping's own words, with kind NotFound and SQLSTATE 08001, the connection-failure class.
    explicit NotReached(const QString &why)
        : db::DbError(db::DbError::fromServer(db::ErrorKind::NotFound, why, "08001"))
    {
    }
};

} // namespace

bool readToolServerSetting(ServerSetting *setting, QString *error)
{
    return readServerSetting(AppPaths::configFolder(), setting, error);
}

QString ToolLogin::user() const
{
    // An empty --usuari value also falls back to the user libpq takes.
    return givenUser.isEmpty() ? db::loginUser(setting.conninfo) : givenUser;
}

void takeUserOption(ShellArguments &arguments, QString *user)
{
    arguments.option(QStringLiteral("--usuari"), [user](const QString &value) {
        *user = value;
        return true;
    });
}

QString userOptionUsage()
{
    return QStringLiteral("  --usuari <nom>  l'usuari amb què s'entra al servidor de l'equip (per "
                          "defecte, el de la cadena de connexió, PGUSER o el del sistema).");
}

std::unique_ptr<db::Database> connectForTool(const ToolLogin &login)
{
    if (const db::ServerReach reach = db::reachServer(login.setting.conninfo); !reach.reached)
        throw NotReached(reach.why);
    const QString user = login.user();
    std::unique_ptr<db::Database> database;
    std::optional<db::DbError> refused;
    SecretTries tries;
    // With no key given, no password is added, which leaves libpq's own sources to supply one.
    tries.open = [&](const GivenKey *given) {
        QString withLogin =
            db::withLogin(login.setting.conninfo, login.givenUser, given ? given->key : QString());
        try {
            database = db::Database::connect(withLogin);
        } catch (const db::DbError &error) {
            // The connection string may now hold a password, so it is wiped on both paths before
            // the callback returns.
            wipeSecret(withLogin);
            // Only a refused login is kept for another try; any other failure propagates at once,
            // out of connectForTool.
            if (!error.refusesLogin())
                throw;
            refused = error;
            return false;
        }
        wipeSecret(withLogin);
        return true;
    };
    tries.ask = [&](bool wrongBefore, bool) -> std::optional<GivenKey> {
        if (wrongBefore)
            say(stderr, QStringLiteral("La contrasenya de %1 no és correcta, o el servidor no "
                                       "coneix aquest usuari (amb --usuari en podeu donar un "
                                       "altre).")
                            .arg(user));
        const QByteArray prompt =
            QStringLiteral("Contrasenya de %1 al servidor de l'equip: ").arg(user).toUtf8();
        std::optional<QString> password = askHiddenOnTerminal(prompt.constData());
        if (!password)
            return std::nullopt;
        return GivenKey{std::move(*password)};
    };
    // Any outcome other than Opened rethrows the last refusal that open recorded.
    if (openWithSecret(nullptr, tries) != SecretOutcome::Opened)
        throw *refused;
    return database;
}

QString serverFailureText(const ToolLogin &login, const db::DbError &failure)
{
    const QString where = db::withoutPassword(login.setting.conninfo);
    // Told whole by reachServer, libpq's words already tidied.
    if (dynamic_cast<const NotReached *>(&failure))
        return QStringLiteral("No s'ha pogut connectar amb el servidor de l'equip (%1): %2")
            .arg(where, failure.engineText());
    const QString said = tidyServerText(failure.engineText());
    QString text = QStringLiteral("No s'ha pogut connectar amb el servidor de l'equip (%1) com a "
                                  "l'usuari %2.")
                       .arg(where, login.user());
    // A known meaning is added after the first sentence; the server's tidied words always come
    // last, on an indented line of their own.
    if (const QString meaning = engineErrorMeaning(failure); !meaning.isEmpty())
        text += u' ' + meaning;
    return text + QStringLiteral("\n  ") + said;
}

} // namespace tavex::tools
