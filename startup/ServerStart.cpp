#include "startup/ServerStart.h"

#include "base/database/Connection.h"
#include "base/database/ConnectionString.h"
#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "base/database/ServerReach.h"
#include "base/keys/KeyStore.h"
#include "base/keys/ProcessHardening.h"
#include "base/keys/SecretOpening.h"
#include "scoring/norms/NormsDatabase.h"
#include "scoring/norms/NormsSchemaCheck.h"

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

std::optional<GivenKey> readKeptLogin(QString kept)
{
    const qsizetype split = kept.indexOf(u'\n');
    std::optional<GivenKey> login;
    if (split > 0)
        login = GivenKey{kept.mid(split + 1), false, kept.left(split)};
    wipeSecret(kept);
    return login;
}

// Why the norms in the team's database cannot be scored with, for a
// member to pass on to the coordinator; empty when they can.
QString teamNormsFault(db::Database &team)
{
    QString fault = norms::normsSchemaFault(team);
    if (fault.isEmpty()) {
        qint64 rows = 0;
        for (const QString &table : norms::normsTableNames())
            rows +=
                team.scalar(QStringLiteral("SELECT count(*) FROM ") + db::quoteIdentifier(table))
                    .toLongLong();
        if (rows == 0)
            return QStringLiteral("Al servidor de l'equip encara no hi ha barems: la coordinació "
                                  "els ha de carregar amb tavex-barems.");
        fault = norms::normsContentFault(team);
    }
    if (fault.isEmpty())
        return {};
    return QStringLiteral("Els barems del servidor de l'equip no són complets: %1\nLa "
                          "coordinació els ha de tornar a carregar amb tavex-barems.")
        .arg(fault);
}

} // namespace

QString loginStoreEntry(const QString &conninfo)
{
    return QStringLiteral("servidor ") + db::withoutPassword(conninfo.trimmed());
}

Report startUpOnServer(Session &state, const QString &conninfo, const KeyAsker &askLogin,
                       KeyStore *keys)
{
    db::ServerAddress address;
    QString parseError;
    const bool namesUser =
        db::parseServerAddress(conninfo, &address, &parseError) && !address.user.isEmpty();
    state.EspaiPrincipal =
        db::Workspace::create(QStringLiteral("EspaiPrincipal"), QStringLiteral("admin"), {});
    db::Database *team = nullptr;
    SecretTries tries;
    // True when the server took the login; false when it refused it; any
    // other failure goes to the caller.
    tries.open = [&](const GivenKey *login) {
        QString withLogin = login ? db::withLogin(conninfo, login->user, login->key) : conninfo;
        try {
            team = &state.EspaiPrincipal->connect(withLogin);
        } catch (const db::DbError &error) {
            wipeSecret(withLogin);
            // Without a login named, libpq tried the system user's name,
            // which the server need not know: a login is asked for. A
            // server that stopped answering is told as such, not asked.
            if (error.refusesLogin()
                || (!login && !namesUser && error.kind() == db::ErrorKind::NotFound))
                return false;
            throw;
        }
        wipeSecret(withLogin);
        return true;
    };
    tries.ask = askLogin;
    tries.remembered = {keys, loginStoreEntry(conninfo)};
    tries.toKept = keptLogin;
    tries.fromKept = readKeptLogin;
    const auto fail = [&](const QString &text) {
        state.closeDatabases();
        return Report{title(), text};
    };
    // No login is asked for a server that is not there to take it.
    if (const db::ServerReach reach = db::reachServer(conninfo); !reach.reached)
        return fail(QStringLiteral("No s'ha pogut connectar amb el servidor de l'equip (%1): "
                                   "%2\nEl programa es tancarà.")
                        .arg(db::withoutPassword(conninfo), reach.why));

    try {
        switch (openWithSecret(nullptr, tries)) {
        case SecretOutcome::Opened: break;
        case SecretOutcome::Cancelled: {
            Report cancelled = fail({});
            cancelled.cancelled = true;
            return cancelled;
        }
        case SecretOutcome::NobodyToAsk:
            return fail(QStringLiteral("El servidor de l'equip (%1) demana un usuari i una "
                                       "contrasenya, i aquí no hi ha ningú que els pugui "
                                       "escriure: doneu-los com a qualsevol programa de "
                                       "PostgreSQL (PGUSER i PGPASSWORD, o el fitxer "
                                       "~/.pgpass).\nEl programa es tancarà.")
                            .arg(db::withoutPassword(conninfo)));
        case SecretOutcome::WrongEveryTry:
            return fail(QStringLiteral("L'usuari o la contrasenya no són correctes per al "
                                       "servidor de l'equip (%1).\nEl programa es tancarà.")
                            .arg(db::withoutPassword(conninfo)));
        }
        // Every member scores with the team's norms: none, or a part, and
        // the program would score wrong or not at all.
        if (const QString fault = teamNormsFault(*team); !fault.isEmpty())
            return fail(fault + QStringLiteral("\nEl programa es tancarà."));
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
    state.files = {};
    return {};
}

} // namespace tavex
