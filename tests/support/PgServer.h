#pragma once

// A throwaway PostgreSQL cluster: made by initdb in a temporary folder,
// listening only on a Unix socket in that folder, stopped and removed with
// the object. As root, initdb and the server refuse to run: they run as the
// user postgres, who then owns the folder. For the tests (PgCluster.h) and
// the benchmarks; no test framework here.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <libpq-fe.h>
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

class PgServer {
public:
    PgServer() = default;
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;
    ~PgServer() { stop(); }

    // Initialises the cluster and starts its server, writing to disk as a
    // real server does only when `durable` (a benchmark's saves). False
    // when it could not: `missing` says whether PostgreSQL is not on this
    // machine at all, `why` says what went wrong.
    bool start(bool *missing, QString *why, bool durable = false)
    {
#ifdef _WIN32
        // The clusters run on Linux (a Unix socket in the folder); a Windows
        // run has the server-side tests skipped.
        (void)durable;
        *missing = true;
        *why = QStringLiteral("no throwaway PostgreSQL cluster on Windows");
        return false;
#else
        m_bin = binaries();
        if (m_bin.isEmpty()) {
            *missing = true;
            *why = QStringLiteral("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/"
                                  "initdb); scripts/dev.sh test installs it");
            return false;
        }
        if (!m_folder.isValid()) {
            *why = QStringLiteral("no temporary folder: ") + m_folder.errorString();
            return false;
        }
        if (asRoot()) {
            const passwd *postgres = getpwnam("postgres");
            if (!postgres) {
                *missing = true;
                *why = QStringLiteral("running as root and there is no user postgres to run "
                                      "the server as; scripts/dev.sh test installs it");
                return false;
            }
            if (chown(m_folder.path().toLocal8Bit().constData(), postgres->pw_uid, postgres->pw_gid)
                != 0) {
                *why = QStringLiteral("cannot give the cluster folder to postgres");
                return false;
            }
        }
        const QString data = m_folder.filePath(QStringLiteral("data"));
        if (!run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
                  QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                  QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("-N")},
                 why))
            return false;
        // A socket in our folder and no TCP port at all; no fsync for a
        // cluster that dies with the program that made it.
        const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses=''%3")
                                    .arg(m_folder.path())
                                    .arg(Port)
                                    .arg(durable ? QString() : QStringLiteral(" -F"));
        if (!run(QStringLiteral("pg_ctl"),
                 {QStringLiteral("-D"), data, QStringLiteral("-l"),
                  m_folder.filePath(QStringLiteral("server.log")), QStringLiteral("-o"), options,
                  QStringLiteral("-w"), QStringLiteral("start")},
                 why))
            return false;
        m_running = true;
        return true;
#endif
    }

    // Stops the server at once; the folder goes with the object.
    void stop()
    {
        if (!m_running)
            return;
        QString why;
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), m_folder.filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
            &why);
        m_running = false;
    }

    // A new, empty database on the cluster: its libpq connection string;
    // empty, with the server's words in `error`, when it could not be made.
    QString freshDatabase(QString *error)
    {
        const QString name = QStringLiteral("tavex_%1").arg(++m_databases);
        const QString admin = conninfo(QStringLiteral("postgres"));
        PGconn *conn = PQconnectdb(admin.toUtf8().constData());
        PGresult *result = PQexec(conn, ("CREATE DATABASE " + name.toUtf8()).constData());
        const bool made = PQresultStatus(result) == PGRES_COMMAND_OK;
        *error = QString::fromUtf8(PQerrorMessage(conn));
        PQclear(result);
        PQfinish(conn);
        return made ? conninfo(name) : QString();
    }
    // From now on `role` logs in over the socket only with its password
    // (SCRAM); every other role still logs in without one.
    bool requirePasswordFor(const QString &role)
    {
        QFile rules(m_folder.filePath(QStringLiteral("data/pg_hba.conf")));
        if (!rules.open(QIODevice::ReadOnly))
            return false;
        QByteArray text = rules.readAll();
        rules.close();
        const QByteArray line = "local all \"" + role.toUtf8() + "\" scram-sha-256\n";
        if (!text.startsWith(line)) {
            // Rewritten in place: the file keeps its owner.
            if (!rules.open(QIODevice::WriteOnly | QIODevice::Truncate)
                || rules.write(line + text) != line.size() + text.size())
                return false;
            rules.close();
        }
        PGconn *admin = PQconnectdb(conninfo(QStringLiteral("postgres")).toUtf8().constData());
        PQclear(PQexec(admin, "SELECT pg_reload_conf()"));
        PQfinish(admin);
        // The server reads the rules again on its own time.
        const QString asRole = conninfo(QStringLiteral("postgres"))
                                   .replace(QStringLiteral("user=postgres"), "user=" + role);
        for (int wait = 0; wait < 100; ++wait) {
            PGconn *probe = PQconnectdb(asRole.toUtf8().constData());
            const bool asks = PQstatus(probe) != CONNECTION_OK && PQconnectionNeedsPassword(probe);
            PQfinish(probe);
            if (asks)
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    // The socket folder, which is also the libpq host.
    QString socketFolder() const { return m_folder.path(); }
    // Runs one of the server's own programs (pg_dump, pg_restore) on this
    // cluster, as the superuser, from the cluster's folder, where a file it
    // writes may go (the server's user can write there).
    bool runClient(const QString &program, QStringList arguments, QString *why) const
    {
        arguments = QStringList{QStringLiteral("-h"), m_folder.path(), QStringLiteral("-p"),
                                QString::number(Port), QStringLiteral("-U"),
                                QStringLiteral("postgres")}
                    + arguments;
        return run(program, arguments, why);
    }

private:
    QString conninfo(const QString &database) const
    {
        return QStringLiteral("host=%1 port=%2 user=postgres dbname=%3")
            .arg(m_folder.path())
            .arg(Port)
            .arg(database);
    }

    static QString binaries()
    {
        const QDir versions(QStringLiteral("/usr/lib/postgresql"));
        QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(found.begin(), found.end(),
                  [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
        for (const QString &version : found) {
            const QString bin = versions.filePath(version + QStringLiteral("/bin"));
            if (QFile::exists(bin + QStringLiteral("/initdb"))
                && QFile::exists(bin + QStringLiteral("/pg_ctl")))
                return bin;
        }
        return {};
    }

    // Runs a PostgreSQL program, as postgres when we are root.
    bool run(const QString &program, const QStringList &arguments, QString *why) const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The server user may not be able to enter the folder the test runs in.
        process.setWorkingDirectory(m_folder.path());
        if (asRoot())
            process.start(QStringLiteral("runuser"),
                          QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                      QStringLiteral("--"), m_bin + u'/' + program}
                              + arguments);
        else
            process.start(m_bin + u'/' + program, arguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            *why = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll())
                   + process.errorString();
            return false;
        }
        return true;
    }

    static bool asRoot()
    {
#ifdef _WIN32
        return false;
#else
        return geteuid() == 0;
#endif
    }

    static constexpr int Port = 5432;
    // As root under /tmp, which the user postgres can enter (root's own
    // TMPDIR may not be); the socket's path must stay short anyway.
    QTemporaryDir m_folder{(asRoot() ? QStringLiteral("/tmp") : QDir::tempPath())
                           + QStringLiteral("/tavex-pg-XXXXXX")};
    QString m_bin;
    bool m_running = false;
    int m_databases = 0;
};
