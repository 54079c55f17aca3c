#pragma once

// A throwaway PostgreSQL cluster: made by initdb in a temporary folder,
// listening only on a Unix socket in that folder, stopped and removed with
// the object. As root, initdb and the server refuse to run: they run as the
// user postgres, who then owns the folder. Another process may use a running
// cluster (attach) or take it over to stop it (adopt): a ctest run makes one
// for all its server tests (test_cluster.cpp). For the tests (PgCluster.h)
// and the benchmarks; no test framework here.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

class PgServer {
public:
    PgServer() = default;
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;
    ~PgServer()
    {
        stop();
        if (m_removeWhenDone)
            QDir(m_path).removeRecursively();
    }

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
        // As root under /tmp, which the user postgres can enter (root's own
        // TMPDIR may not be); the socket's path must stay short anyway.
        m_made =
            std::make_unique<QTemporaryDir>((asRoot() ? QStringLiteral("/tmp") : QDir::tempPath())
                                            + QStringLiteral("/tavex-pg-XXXXXX"));
        if (!m_made->isValid()) {
            *why = QStringLiteral("no temporary folder: ") + m_made->errorString();
            return false;
        }
        m_path = m_made->path();
        if (asRoot()) {
            const passwd *postgres = getpwnam("postgres");
            if (!postgres) {
                *missing = true;
                *why = QStringLiteral("running as root and there is no user postgres to run "
                                      "the server as; scripts/dev.sh test installs it");
                return false;
            }
            if (chown(m_path.toLocal8Bit().constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
                *why = QStringLiteral("cannot give the cluster folder to postgres");
                return false;
            }
        }
        const QString data = filePath(QStringLiteral("data"));
        if (!run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
                  QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                  QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("-N")},
                 why))
            return false;
        if (m_beforeStart && !m_beforeStart(data, why))
            return false;
        // A socket in our folder and no TCP port at all; no fsync for a
        // cluster that dies with the program that made it.
        const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses=''%3 %4")
                                    .arg(m_path)
                                    .arg(Port)
                                    .arg(durable ? QString() : QStringLiteral(" -F"))
                                    .arg(m_serverOptions);
        if (!run(QStringLiteral("pg_ctl"),
                 {QStringLiteral("-D"), data, QStringLiteral("-l"),
                  filePath(QStringLiteral("server.log")), QStringLiteral("-o"), options,
                  QStringLiteral("-w"), QStringLiteral("start")},
                 why))
            return false;
        m_running = true;
        return true;
#endif
    }

    // For a cluster of a test's own, before start(): more options for the
    // server ("-c ssl=on"), and a step run on the data folder between
    // initdb and the server's start (false, saying why, stops the start).
    void setServerOptions(const QString &options)
    {
        m_serverOptions = options;
    }
    void setBeforeStart(std::function<bool(const QString &data, QString *why)> step)
    {
        m_beforeStart = std::move(step);
    }

    // Restarts the server as an administrator does (its sessions are cut
    // off) and waits until it takes connections again.
    bool restart(QString *why)
    {
        return run(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), filePath(QStringLiteral("data")), QStringLiteral("-m"),
                    QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("restart")},
                   why);
    }
    // The server's main process, from its pid file; 0 when it is not running.
    qint64 postmasterPid() const
    {
        QFile pidFile(filePath(QStringLiteral("data/postmaster.pid")));
        if (!pidFile.open(QIODevice::ReadOnly))
            return 0;
        return pidFile.readLine().trimmed().toLongLong();
    }

    // Uses the running cluster another process made in `folder`, leaving
    // it running and in place when done. False, saying why, when no server
    // answers there.
    bool attach(const QString &folder, QString *why)
    {
        m_bin = binaries();
        m_path = folder;
        PGconn *probe = PQconnectdb(conninfo(QStringLiteral("postgres")).toUtf8().constData());
        const bool answers = PQstatus(probe) == CONNECTION_OK;
        *why = QString::fromUtf8(PQerrorMessage(probe));
        PQfinish(probe);
        return answers;
    }
    // Takes over the cluster another process made in `folder`: stopped and
    // its folder removed with this object, whether the server still runs.
    void adopt(const QString &folder)
    {
        m_bin = binaries();
        m_path = folder;
        m_running = QFile::exists(filePath(QStringLiteral("data/postmaster.pid")));
        m_removeWhenDone = true;
    }
    // Leaves the started cluster running and in place for other processes;
    // one of them adopts it to stop it.
    void leaveRunning()
    {
        m_made->setAutoRemove(false);
        m_running = false;
    }

    // Stops the server at once; the folder goes with the object.
    void stop()
    {
        if (!m_running)
            return;
        QString why;
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
            &why);
        m_running = false;
    }

    // A new, empty database on the cluster: its libpq connection string;
    // empty, with the server's words in `error`, when it could not be made.
    // Its name is unique on the cluster, whoever else makes databases there.
    QString freshDatabase(QString *error)
    {
        const QString name = QStringLiteral("tavex_") + QUuid::createUuid().toString(QUuid::Id128);
        if (!asSuperuser("CREATE DATABASE " + name.toUtf8(), error))
            return {};
        m_databases << name;
        return conninfo(name);
    }
    // Drops the databases freshDatabase made, with whoever is still on them.
    void dropDatabases()
    {
        QString error;
        for (const QString &name : std::as_const(m_databases))
            asSuperuser("DROP DATABASE " + name.toUtf8() + " WITH (FORCE)", &error);
        m_databases.clear();
    }

    // While the object lives, no other process holding one on this cluster
    // changes what belongs to the whole cluster (roles, login rules).
    class ClusterWideLock {
    public:
        explicit ClusterWideLock(const PgServer &server)
            : m_conn(PQconnectdb(server.conninfo(QStringLiteral("postgres")).toUtf8().constData()))
        {
            PQclear(PQexec(m_conn, "SELECT pg_advisory_lock(1604)"));
        }
        ClusterWideLock(const ClusterWideLock &) = delete;
        ClusterWideLock &operator=(const ClusterWideLock &) = delete;
        // The session's end releases the lock.
        ~ClusterWideLock() { PQfinish(m_conn); }

    private:
        PGconn *m_conn;
    };

    // From now on `role` logs in over the socket only with its password
    // (SCRAM); every other role still logs in without one.
    bool requirePasswordFor(const QString &role)
    {
        const ClusterWideLock rewriting(*this);
        QFile rules(filePath(QStringLiteral("data/pg_hba.conf")));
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
    QString socketFolder() const
    {
        return m_path;
    }
    // Runs one of the server's own programs (pg_dump, pg_restore) on this
    // cluster, as the superuser, from the cluster's folder, where a file it
    // writes may go (the server's user can write there).
    bool runClient(const QString &program, QStringList arguments, QString *why) const
    {
        arguments = QStringList{QStringLiteral("-h"), m_path,
                                QStringLiteral("-p"), QString::number(Port),
                                QStringLiteral("-U"), QStringLiteral("postgres")}
                    + arguments;
        return run(program, arguments, why);
    }

private:
    QString conninfo(const QString &database) const
    {
        return QStringLiteral("host=%1 port=%2 user=postgres dbname=%3")
            .arg(m_path)
            .arg(Port)
            .arg(database);
    }
    QString filePath(const QString &name) const
    {
        return m_path + u'/' + name;
    }

    // One statement as the superuser on the maintenance database.
    bool asSuperuser(const QByteArray &statement, QString *error) const
    {
        PGconn *conn = PQconnectdb(conninfo(QStringLiteral("postgres")).toUtf8().constData());
        PGresult *result = PQexec(conn, statement.constData());
        const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
        *error = QString::fromUtf8(PQerrorMessage(conn));
        PQclear(result);
        PQfinish(conn);
        return done;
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
        process.setWorkingDirectory(m_path);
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
    std::unique_ptr<QTemporaryDir> m_made; // the folder start() made
    QString m_path;
    QString m_bin;
    bool m_running = false;
    bool m_removeWhenDone = false;
    QStringList m_databases;
    QString m_serverOptions;
    std::function<bool(const QString &, QString *)> m_beforeStart;
};
