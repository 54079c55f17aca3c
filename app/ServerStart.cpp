/*
 * Opens the team's server database with a login taken from three sources in turn: the connection
 * string as given, a login kept in the key store, then up to KeyTries logins asked of the user. A
 * refused login moves on to the next source; any other database error ends the start with the
 * engine's text. Once in, the one connection serves as both the case and the norms database and
 * opens the Alumne recordset. Every failure closes the databases and returns a Report; a cancelled
 * login dialog returns one marked cancelled. Each temporary string holding a password is wiped
 * after use.
 */
#include "app/ServerStart.h"

#include "base/KeyStore.h"
#include "base/ProcessHardening.h"
#include "base/database/ConnectionString.h"
#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "base/gui/EngineError.h"

#include <sqlite3.h>

namespace tavex {
namespace {

const QString &title()
{
    static const QString text = QStringLiteral("TAVEX Anàlisi");
    return text;
}

// A login as one secret for the store: the name, a line break, the password.
QString keptLogin(const GivenKey &login)
{
    return login.user + u'\n' + login.key;
}

// Splits the kept secret at its first line break: "u\np" gives split 1, user "u" and password "p".
// A secret with no break, or one starting with it, gives nothing; the kept copy is wiped either
// way.
std::optional<GivenKey> readKeptLogin(QString kept)
{
    const qsizetype split = kept.indexOf(u'\n');
    std::optional<GivenKey> login;
    if (split > 0)
        login = GivenKey{kept.mid(split + 1), false, kept.left(split)};
    wipeSecret(kept);
    return login;
}

} // namespace

QString loginStoreEntry(const QString &conninfo)
{
    // The entry leaves out the password and surrounding spaces, so one server keeps one entry
    // however its password was written.
    return QStringLiteral("servidor ") + db::withoutPassword(conninfo.trimmed());
}

Report startUpOnServer(Session &state, const QString &conninfo, const KeyAsker &askLogin,
                       KeyStore *keys)
{
    db::ServerAddress address;
    QString parseError;
    // A connection string that fails to parse counts as naming no user.
    const bool namesUser =
        db::parseServerAddress(conninfo, &address, &parseError) && !address.user.isEmpty();
    const QString entry = loginStoreEntry(conninfo);
    state.EspaiPrincipal =
        db::Workspace::create(QStringLiteral("EspaiPrincipal"), QStringLiteral("admin"), {});
    db::Database *team = nullptr;
    // True when the server took the login; false when it refused it; any
    // other failure goes to the caller.
    const auto logIn = [&](const GivenKey *login) {
        // The built string may hold the password, so it is wiped on both the success and the
        // failure path.
        QString full = login ? db::withLogin(conninfo, login->user, login->key) : conninfo;
        try {
            team = &state.EspaiPrincipal->connect(full);
        } catch (const db::DbError &error) {
            wipeSecret(full);
            // Without a login named, libpq tried the system user's name,
            // which the server need not know: a login is asked for.
            if (error.code() == SQLITE_AUTH || (!login && !namesUser))
                return false;
            // Any other error leaves through the outer catch, which ends the start.
            throw;
        }
        wipeSecret(full);
        return true;
    };
    const auto fail = [&](const QString &text) {
        state.closeDatabases();
        return Report{title(), text};
    };

    try {
        // The first try uses the connection string alone, before any stored or asked login.
        bool in = logIn(nullptr);
        if (!in && keys && keys->available()) {
            if (std::optional<QString> kept = keys->read(entry)) {
                std::optional<GivenKey> login = readKeptLogin(*kept);
                in = login && logIn(&*login);
                if (login)
                    wipeSecret(login->key);
                if (!in)
                    keys->remove(entry);
            }
        }
        // The first argument to the asker is true after a refused try; the second tells whether a
        // usable key store exists.
        for (int attempt = 0; !in && attempt < KeyTries; ++attempt) {
            // Without an asker the loop ends and the start fails as a refused login.
            if (!askLogin)
                break;
            std::optional<GivenKey> login = askLogin(attempt > 0, keys && keys->available());
            if (!login) {
                Report cancelled = fail({});
                cancelled.cancelled = true;
                return cancelled;
            }
            in = logIn(&*login);
            // A login is kept only when the server accepted it and the user asked for it to be
            // remembered.
            if (in && login->remember && keys) {
                QString secret = keptLogin(*login);
                keys->write(entry, secret);
                wipeSecret(secret);
            }
            wipeSecret(login->key);
        }
        if (!in)
            return fail(QStringLiteral("L'usuari o la contrasenya no són correctes per al "
                                       "servidor de l'equip (%1).\nEl programa es tancarà.")
                            .arg(db::withoutPassword(conninfo)));
        state.BDCasos = team;
        state.BDBarems = team;
        state.LlistaCasos = team->openRecordset(QStringLiteral("Alumne"));
    } catch (const db::DbError &error) {
        return fail(engineErrorText(QStringLiteral("No s'ha pogut obrir la base de dades de "
                                                   "l'equip al servidor (%1).\nEl programa es "
                                                   "tancarà.")
                                        .arg(db::withoutPassword(conninfo)),
                                    error));
    }
    // The session's files are reset to empty before returning an empty Report.
    state.files = {};
    return {};
}

} // namespace tavex
