/*
 * Reads the team server setting from the configuration folder, opens a database connection for a
 * tool, and words a connection failure. connectForTool tries the stored connection string first
 * and asks for a password on the terminal only when the server refuses the login, wiping each
 * typed password and the connection string built from it. Errors other than a refused login pass
 * through unchanged.
 */
#include "tools/ToolServer.h"

#include "base/database/ConnectionString.h"
#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "base/datafolder/AppPaths.h"
#include "base/keys/CaseKey.h"
#include "base/keys/TerminalKey.h"
#include "tools/ToolText.h"

namespace tavex::tools {

bool readToolServerSetting(ServerSetting *setting, QString *error)
{
    return readServerSetting(AppPaths::configFolder(), setting, error);
}

std::unique_ptr<db::Database> connectForTool(const ServerSetting &setting)
{
    try {
        return db::Database::connect(setting.conninfo);
    } catch (const db::DbError &error) {
        if (!error.refusesLogin())
            throw;
        db::ServerAddress address;
        QString unused;
        db::parseServerAddress(setting.conninfo, &address, &unused);
        // Names the user in the prompt: the address's own user, else PGUSER, else no name at all.
        const QString who =
            address.user.isEmpty() ? QString::fromLocal8Bit(qgetenv("PGUSER")) : address.user;
        const QByteArray prompt =
            (who.isEmpty() ? QStringLiteral("Contrasenya del servidor de l'equip: ")
                           : QStringLiteral("Contrasenya de %1 al servidor de l'equip: ").arg(who))
                .toUtf8();
        // Starts as the first refusal, so the final rethrow has an error even when no password is
        // typed.
        std::optional<db::DbError> refused = error;
        for (int attempt = 0; attempt < KeyTries; ++attempt) {
            if (attempt > 0)
                say(stderr, QStringLiteral("La contrasenya no és correcta."));
            std::optional<QString> password = askHiddenOnTerminal(prompt.constData());
            // No terminal, or the input ended: stop asking.
            if (!password)
                break;
            QString full = db::withLogin(setting.conninfo, {}, *password);
            wipeSecret(*password);
            try {
                auto database = db::Database::connect(full);
                wipeSecret(full);
                return database;
            } catch (const db::DbError &again) {
                wipeSecret(full);
                // Any other failure, such as an unreachable server, ends the attempts at once.
                if (!again.refusesLogin())
                    throw;
                refused = again;
            }
        }
        throw *refused;
    }
}

QString serverFailureText(const ServerSetting &setting, const QString &engineText)
{
    // The connection string is shown with its password removed.
    return QStringLiteral("No s'ha pogut connectar amb el servidor de l'equip (%1): %2")
        .arg(db::withoutPassword(setting.conninfo), engineText);
}

} // namespace tavex::tools
