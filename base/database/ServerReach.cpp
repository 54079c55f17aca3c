#include "base/database/ServerReach.h"

#include "base/database/ConnectionString.h"
#include "base/database/DbError.h"
#include "base/database/PgConnect.h"
#include "base/database/ServerLimits.h"

#include <QElapsedTimer>
#include <libpq-fe.h>

namespace tavex::db {
namespace {

// libpq's reason for a connection that failed at once (refused, no such
// host, a certificate not trusted): the ping gives none. Made as every
// connection is, so the time limit and the rule on the address reached
// hold for it too.
QString quickFailureText(const QString &conninfo)
{
    try {
        PQfinish(openServerConnection(conninfo.toUtf8()));
    } catch (const DbError &error) {
        return tidyServerText(error.engineText());
    }
    return {};
}

} // namespace

ServerReach reachServer(const QString &conninfo)
{
    QElapsedTimer waited;
    waited.start();
    const LimitedConnectParams params(conninfo);
    switch (PQpingParams(params.keywords(), params.values(), 1)) {
    case PQPING_OK:
    case PQPING_NO_ATTEMPT: // a setting libpq refuses: the connection says why
        return {};
    case PQPING_REJECT:
        return {false, QStringLiteral("el servidor s'està engegant o aturant i ara no accepta "
                                      "connexions: torneu-ho a provar d'aquí a una estona.")};
    case PQPING_NO_RESPONSE: break;
    }
    const int limit = serverWaitSeconds();
    if (waited.elapsed() >= qint64(limit) * 1000)
        return {false, QStringLiteral("no ha respost en %1 segons: comproveu la xarxa, o aviseu "
                                      "qui el manté.")
                           .arg(limit)};
    const QString said = quickFailureText(conninfo);
    QString why = QStringLiteral("no s'hi arriba: comproveu que l'adreça és la bona i que el "
                                 "servidor està en marxa, o aviseu qui el manté.");
    if (!said.isEmpty())
        why += QStringLiteral("\n  ") + QString(said).replace(u'\n', QStringLiteral("\n  "));
    return {false, why};
}

} // namespace tavex::db
