// The one PostgreSQL cluster of a ctest run, for every server test in it:
//   tavex_test_cluster start STATE   initdb, start, note the folder in STATE
//   tavex_test_cluster stop STATE    stop the server, remove its folder
// ctest runs them as the set-up and clean-up of the fixture the server tests
// require, the clean-up also after failures. Each test makes a database of
// its own there (PgCluster.h). STATE holds the folder, or "missing" and why
// when this machine has no PostgreSQL (the tests then skip).

#include "base/database/Database.h"
#include "startup/TeamServer.h"
#include "support/PgServer.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

// The folder STATE names, if it names one.
QString noted(const QString &state)
{
    QFile file(state);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString folder = QString::fromUtf8(file.readLine()).trimmed();
    return folder == QStringLiteral("missing") ? QString() : folder;
}

bool note(const QString &state, const QByteArray &text)
{
    QSaveFile file(state);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
}

// Stops and removes the cluster STATE names: a run's, or one an interrupted
// run left behind.
void stopNoted(const QString &state)
{
    const QString folder = noted(state);
    if (!folder.isEmpty()) {
        PgServer server;
        server.adopt(folder);
    }
    QFile::remove(state);
}

int start(const QString &state)
{
    stopNoted(state);
    PgServer server;
    bool missing = false;
    QString why;
    if (!server.start(&missing, &why)) {
        if (missing)
            return note(state, "missing\n" + why.toUtf8() + '\n') ? 0 : 1;
        std::fprintf(stderr, "the test cluster did not start: %s\n", qPrintable(why));
        return 1;
    }
    // The team's roles belong to the whole cluster: made here once, so that
    // tests setting up team databases side by side never race to make them.
    const QString roles = server.freshDatabase(&why);
    if (roles.isEmpty()) {
        std::fprintf(stderr, "CREATE DATABASE failed: %s\n", qPrintable(why));
        return 1;
    }
    {
        auto database = tavex::db::Database::connect(roles);
        const tavex::team::Outcome made = tavex::team::initTeamDatabase(*database);
        if (!made.ok) {
            std::fprintf(stderr, "the team's roles were not made: %s\n", qPrintable(made.text));
            return 1;
        }
    }
    if (!note(state, server.socketFolder().toUtf8() + '\n')) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(state));
        return 1;
    }
    server.leaveRunning();
    std::printf("test cluster in %s\n", qPrintable(server.socketFolder()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("start"))
        return start(arguments[2]);
    if (arguments.size() == 3 && arguments[1] == QStringLiteral("stop")) {
        stopNoted(arguments[2]);
        return 0;
    }
    std::fprintf(stderr, "usage: tavex_test_cluster start|stop STATE\n");
    return 2;
}
