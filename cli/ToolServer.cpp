#include "cli/ToolServer.h"

#include "base/database/ConnectionString.h"
#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "base/datafolder/AppPaths.h"
#include "base/keys/ProcessHardening.h"
#include "base/keys/SecretOpening.h"
#include "base/keys/TerminalKey.h"
#include "cli/ToolText.h"

namespace tavex::tools {

bool readToolServerSetting(ServerSetting *setting, QString *error)
{
    return readServerSetting(AppPaths::configFolder(), setting, error);
}

namespace {

// The question for the password, naming the user when the setting or
// PGUSER does.
QByteArray passwordPrompt(const ServerSetting &setting)
{
    db::ServerAddress address;
    QString unused;
    db::parseServerAddress(setting.conninfo, &address, &unused);
    const QString who =
        address.user.isEmpty() ? QString::fromLocal8Bit(qgetenv("PGUSER")) : address.user;
    return (who.isEmpty() ? QStringLiteral("Contrasenya del servidor de l'equip: ")
                          : QStringLiteral("Contrasenya de %1 al servidor de l'equip: ").arg(who))
        .toUtf8();
}

} // namespace

std::unique_ptr<db::Database> connectForTool(const ServerSetting &setting)
{
    std::unique_ptr<db::Database> database;
    std::optional<db::DbError> refused;
    SecretTries tries;
    tries.open = [&](const GivenKey *login) {
        QString withLogin =
            login ? db::withLogin(setting.conninfo, {}, login->key) : setting.conninfo;
        try {
            database = db::Database::connect(withLogin);
        } catch (const db::DbError &error) {
            wipeSecret(withLogin);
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
            say(stderr, QStringLiteral("La contrasenya no és correcta."));
        std::optional<QString> password = askHiddenOnTerminal(passwordPrompt(setting).constData());
        if (!password)
            return std::nullopt;
        return GivenKey{std::move(*password)};
    };
    if (openWithSecret(nullptr, tries) != SecretOutcome::Opened)
        throw *refused;
    return database;
}

QString serverFailureText(const ServerSetting &setting, const QString &engineText)
{
    return QStringLiteral("No s'ha pogut connectar amb el servidor de l'equip (%1): %2")
        .arg(db::withoutPassword(setting.conninfo), engineText);
}

} // namespace tavex::tools
