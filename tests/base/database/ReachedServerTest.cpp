// The rule "TLS for any server other than this machine" judges the address
// a connection actually reached, whatever named it. The cases run inside a
// network namespace of the test's own, where a server of the test's own
// listens on 198.51.100.1, an address that never leaves the namespace: the
// test starts itself again there (unshare, as root) and skips when the
// namespace cannot be made. Linux only, as the server tests.
#ifndef _WIN32

#include "base/database/ReachedServer.h"
#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "support/PgServer.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QProcess>

#include <arpa/inet.h>
#include <future>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tavex;

namespace {

TEST(ReachedServer, OnlyTheLoopbackAndSocketsAreThisMachine)
{
    const struct {
        const char *address;
        bool local;
    } cases[] = {
        {"127.0.0.1", true},
        {"127.1.2.3", true},
        {"127.255.255.254", true},
        {"128.0.0.1", false},
        {"126.255.255.255", false},
        {"10.0.0.1", false},
        {"198.51.100.1", false},
        {"0.0.0.0", false},
        {"::1", true},
        {"::ffff:127.0.0.1", true},
        {"::ffff:198.51.100.1", false},
        {"::2", false},
        {"::127.0.0.1", false},
        {"fe80::1", false},
    };
    for (const auto &c : cases) {
        // Each address is parsed into zeroed storage, first as IPv4 and otherwise as IPv6, so only
        // the family that parsed is set and the rest of the structure stays zero.
        sockaddr_storage storage{};
        auto *address = reinterpret_cast<sockaddr *>(&storage);
        auto *in = reinterpret_cast<sockaddr_in *>(&storage);
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        if (inet_pton(AF_INET, c.address, &in->sin_addr) == 1) {
            in->sin_family = AF_INET;
        } else {
            ASSERT_EQ(inet_pton(AF_INET6, c.address, &in6->sin6_addr), 1) << c.address;
            in6->sin6_family = AF_INET6;
        }
        EXPECT_EQ(db::isThisMachine(address), c.local) << c.address;
        // addressText is only required to start with the literal, so it may add more after it.
        EXPECT_TRUE(db::addressText(address).startsWith(QString::fromLatin1(c.address)))
            << c.address;
    }
    // A Unix socket counts as this machine with an empty path; only its family is set.
    sockaddr_un socketFile{};
    socketFile.sun_family = AF_UNIX;
    EXPECT_TRUE(db::isThisMachine(reinterpret_cast<sockaddr *>(&socketFile)));
}

// Set in the environment of the copy started inside the namespace, so that copy runs the cases
// instead of starting another.
constexpr char InNamespace[] = "TAVEX_TEST_IN_NETWORK_NAMESPACE";
// Added to the namespace's own loopback, so traffic to it never leaves the namespace.
constexpr char Remote[] = "198.51.100.1";
// Given in the cases that are refused: no message may show it.
constexpr char Password[] = "Contrasenya-del-test";

// Runs a program to its end; false, with its output in `why`, when it failed.
bool runs(const QString &program, const QStringList &arguments, QString *why)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Sixty seconds at most; a timeout, a crash or a nonzero exit all count as failure.
    const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
                    && process.exitCode() == 0;
    *why = program + u' ' + arguments.join(u' ') + QStringLiteral(": ")
           + QString::fromLocal8Bit(process.readAll()) + process.errorString();
    return ok;
}

// libpq's variables for one case, as they were after it.
class Variables {
public:
    // For each name, the earlier value or its absence is kept before the new value is set; the
    // destructor puts back kept values and unsets the names that were absent.
    explicit Variables(const std::map<QByteArray, QByteArray> &set)
    {
        for (const auto &[name, value] : set) {
            m_before.emplace(name, qEnvironmentVariableIsSet(name.constData())
                                       ? std::optional(qgetenv(name.constData()))
                                       : std::nullopt);
            qputenv(name.constData(), value);
        }
    }
    ~Variables()
    {
        for (const auto &[name, value] : m_before) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    // Copying is refused so that only one object restores the environment.
    Variables(const Variables &) = delete;
    Variables &operator=(const Variables &) = delete;

private:
    // nullopt marks a variable that was unset before, which must be removed again rather than set
    // to empty.
    std::map<QByteArray, std::optional<QByteArray>> m_before;
};

// A listener on the remote address that counts the bytes its one
// connection receives until the client goes.
class CountingListener {
public:
    // Binds to the remote address on the given port with a backlog of four; when socket, bind or
    // listen fails, ready() is false and no receiving task starts.
    explicit CountingListener(int port)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        inet_pton(AF_INET, Remote, &address.sin_addr);
        m_ready = m_socket >= 0
                  && ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                  && ::listen(m_socket, 4) == 0;
        // receive runs on its own thread from the start, so the listener is already waiting when
        // the client connects.
        if (m_ready)
            m_received = std::async(std::launch::async, [this] { return receive(); });
    }
    // Waits for the receiving task before closing the socket, since that task still polls and
    // accepts on it.
    ~CountingListener()
    {
        if (m_received.valid())
            m_received.wait();
        if (m_socket >= 0)
            ::close(m_socket);
    }
    bool ready() const { return m_ready; }
    // The bytes received; -1 when no connection came.
    qint64 received() { return m_received.valid() ? m_received.get() : -1; }

private:
    // Waits up to 20 s for one connection, then counts bytes until the peer closes or 20 s pass
    // with nothing to read; -1 means no client came, 0 a client that connected but sent nothing.
    // received() can take the result once, as get() leaves the future invalid and a second call
    // returns -1.
    qint64 receive() const
    {
        pollfd waiting{m_socket, POLLIN, 0};
        if (::poll(&waiting, 1, 20000) != 1)
            return -1;
        const int peer = ::accept(m_socket, nullptr, nullptr);
        qint64 total = 0;
        char buffer[512];
        pollfd reading{peer, POLLIN, 0};
        while (::poll(&reading, 1, 20000) == 1) {
            const ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
            // Zero from recv is the peer closing and below zero an error; either ends the count.
            if (got <= 0)
                break;
            total += got;
        }
        ::close(peer);
        return total;
    }

    int m_socket = -1;
    bool m_ready = false;
    std::future<qint64> m_received;
};

// Inside the namespace: the remote address on its loopback, a host name
// starting with 127. that names it, and a server listening there and on
// the loopback, with TLS.
class RemoteServer {
public:
    // Must run inside the namespace: it brings lo up, adds the remote address to it as a /32,
    // binds a hosts file over /etc/hosts, writes a service file and starts a TLS server. On
    // failure it returns false with the reason in why; missing is passed on to PgServer::start and
    // tells the caller to skip rather than fail.
    bool start(QString *why, bool *missing)
    {
        if (!runs(QStringLiteral("ip"), {"link", "set", "lo", "up"}, why)
            || !runs(QStringLiteral("ip"),
                     {"addr", "add", QStringLiteral("%1/32").arg(Remote), "dev", "lo"}, why))
            return false;
        // 127.equip.example begins with 127. yet names the remote address, so only the address
        // actually reached shows that it is remote.
        m_folder.write(QStringLiteral("hosts"), QByteArrayLiteral("127.0.0.1 localhost\n") + Remote
                                                    + " 127.equip.example\n");
        // The namespace's own mounts: the machine's file stays as it is.
        if (::mount(m_folder.path(QStringLiteral("hosts")).toLocal8Bit().constData(), "/etc/hosts",
                    nullptr, MS_BIND, nullptr)
            != 0) {
            *why = QStringLiteral("cannot bind a hosts file of the test's own");
            return false;
        }
        // Two services name the remote host, remot in clear and remot_xifrat with TLS required,
        // for the cases that reach it through PGSERVICEFILE.
        m_folder.write(QStringLiteral("pg_service.conf"),
                       QByteArrayLiteral("[remot]\nhost=") + Remote
                           + "\nsslmode=disable\n[remot_xifrat]\nhost=" + Remote
                           + "\nsslmode=require\n");
        // Before the server starts, a self-signed certificate and key are made in its data folder
        // and a rule for the remote address is appended to pg_hba.conf. The key and certificate
        // are then given to the postgres account with mode 0600; a missing account also fails the
        // start.
        m_server.setBeforeStart([](const QString &data, QString *failed) {
            const passwd *postgres = getpwnam("postgres");
            QFile rules(data + QStringLiteral("/pg_hba.conf"));
            if (!runs(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                       "/CN=tavex-test", "-keyout", data + QStringLiteral("/server.key"), "-out",
                       data + QStringLiteral("/server.crt")},
                      failed)
                || !rules.open(QIODevice::Append))
                return false;
            // trust lets any login from the remote address in without a password check, so whether
            // a case connects depends only on the client-side rule under test.
            rules.write(QByteArrayLiteral("host all all ") + Remote + "/32 trust\n");
            for (const char *file : {"/server.key", "/server.crt"}) {
                const QByteArray path = (data + QString::fromLatin1(file)).toLocal8Bit();
                if (!postgres || ::chown(path.constData(), postgres->pw_uid, postgres->pw_gid) != 0
                    || ::chmod(path.constData(), 0600) != 0)
                    return false;
            }
            return true;
        });
        m_server.setServerOptions(QStringLiteral("-c listen_addresses='%1,127.0.0.1' -c ssl=on "
                                                 "-c ssl_cert_file=server.crt "
                                                 "-c ssl_key_file=server.key")
                                      .arg(Remote));
        return m_server.start(missing, why);
    }
    QString serviceFile() const { return m_folder.path(QStringLiteral("pg_service.conf")); }
    QString socketFolder() const { return m_server.socketFolder(); }

private:
    TempDir m_folder;
    PgServer m_server;
};

// The cases, inside the namespace.
void judgeEachWayOfNamingTheServer()
{
    RemoteServer server;
    QString why;
    bool missing = false;
    if (!server.start(&why, &missing)) {
        // When start reports missing, the test is skipped with the reason; any other failed start
        // fails it.
        if (missing)
            GTEST_SKIP() << why.toStdString();
        FAIL() << why.toStdString();
    }
    // No root certificate of the machine's turns require into a check of it.
    const Variables clean(
        {{"PGSSLROOTCERT", "/nonexistent"}, {"PGSERVICEFILE", server.serviceFile().toLocal8Bit()}});
    // Variables from the runner's environment could change the host, port, TLS mode or service
    // libpq uses, so they are removed for the whole run; cases that need one set it through
    // Variables.
    for (const char *name : {"PGHOST", "PGHOSTADDR", "PGPORT", "PGSSLMODE", "PGSERVICE"})
        qunsetenv(name);
    // Every conninfo except the URI gets this login appended; the URI carries the password itself.
    const QString login =
        QStringLiteral(" dbname=postgres user=postgres password=%1").arg(Password);
    const QString remote = QString::fromLatin1(Remote);
    // Each case names the server one way and says whether connecting must be allowed and, if so,
    // whether TLS must be in use. The refused cases all end at the remote address without required
    // TLS, including preferred TLS, PGHOSTADDR under a local host name, and a host list. In that
    // list, target_session_attrs=standby makes libpq pass over the loopback server, which is not a
    // standby, and go on to the remote host.
    const struct {
        const char *name;
        QString conninfo;
        std::map<QByteArray, QByteArray> variables;
        bool allowed;
        bool tls;
    } cases[] = {
        {"a remote host in clear", "host=" + remote + " sslmode=disable", {}, false, false},
        {"a remote host with TLS only preferred", "host=" + remote, {}, false, false},
        {"PGSSLMODE allowing clear", "host=" + remote, {{"PGSSLMODE", "allow"}}, false, false},
        {"a host list whose first host is remote",
         "host=" + remote + ",localhost hostaddr=,127.0.0.1 sslmode=disable",
         {},
         false,
         false},
        {"a host list that goes on to a remote host after this machine",
         "host=127.0.0.1," + remote + " target_session_attrs=standby sslmode=disable",
         {},
         false,
         false},
        {"a service file naming a remote host in clear", "service=remot", {}, false, false},
        {"PGHOSTADDR naming a remote address",
         "host=localhost sslmode=disable",
         {{"PGHOSTADDR", Remote}},
         false,
         false},
        {"a host name starting with 127.",
         "host=127.equip.example sslmode=disable",
         {},
         false,
         false},
        {"a URI",
         QStringLiteral("postgresql://postgres:%1@%2/postgres?sslmode=disable")
             .arg(Password, remote),
         {},
         false,
         false},
        {"the loopback in clear", "host=127.0.0.1 sslmode=disable", {}, true, false},
        {"this machine's socket", "host=" + server.socketFolder(), {}, true, false},
        {"a remote host with TLS required", "host=" + remote + " sslmode=require", {}, true, true},
        {"TLS required by PGSSLMODE", "host=" + remote, {{"PGSSLMODE", "require"}}, true, true},
        {"TLS required by the service file", "service=remot_xifrat", {}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // given restores this case's variables at the end of each pass, so one case's PGSSLMODE or
        // PGHOSTADDR does not reach the next.
        const Variables given(c.variables);
        const QString conninfo =
            c.conninfo.startsWith(QStringLiteral("postgresql:")) ? c.conninfo : c.conninfo + login;
        try {
            auto database = db::Database::connect(conninfo);
            EXPECT_TRUE(c.allowed) << "connected";
            // PQsslInUse on the handle tells whether the connection actually runs over TLS.
            EXPECT_EQ(PQsslInUse(database->serverHandle()) == 1, c.tls);
        } catch (const db::DbError &error) {
            // A refusal must be of kind Other, name the reached address and port, and point to
            // sslmode=verify-full, without repeating the password given in the conninfo or URI.
            const QString text = error.engineText();
            EXPECT_FALSE(c.allowed) << text.toStdString();
            EXPECT_EQ(error.kind(), db::ErrorKind::Other) << text.toStdString();
            EXPECT_TRUE(text.contains(remote + QStringLiteral(", port 5432")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("sslmode=verify-full"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QString::fromLatin1(Password))) << text.toStdString();
        }
    }

    // Refused before a byte of the login goes out: nothing reaches the peer.
    CountingListener listener(6543);
    ASSERT_TRUE(listener.ready());
    EXPECT_THROW(db::Database::connect("host=" + remote + " port=6543 sslmode=disable" + login),
                 db::DbError);
    EXPECT_EQ(listener.received(), 0);
}

// Runs in two steps. Started normally, it needs root and probes that unshare can make a network
// and mount namespace with the remote address on lo. It then starts this same binary inside a
// fresh namespace with only this test selected and InNamespace set, and that copy runs the cases.
TEST(ReachedServer, TlsRuleJudgesTheAddressReachedWhateverNamedIt)
{
    if (qEnvironmentVariableIsSet(InNamespace)) {
        judgeEachWayOfNamingTheServer();
        return;
    }
    if (geteuid() != 0)
        GTEST_SKIP() << "making a network namespace needs root";
    QString why;
    if (!runs(QStringLiteral("unshare"),
              {"-n", "-m", "--", "sh", "-c",
               QStringLiteral("ip link set lo up && ip addr add %1/32 dev lo").arg(Remote)},
              &why))
        GTEST_SKIP() << "no network namespace of the test's own: " << why.toStdString();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(InNamespace), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // -n gives the copy its own network and -m its own mounts, which the bind over /etc/hosts
    // needs.
    child.start(QStringLiteral("unshare"),
                {"-n", "-m", "--", QCoreApplication::applicationFilePath(),
                 "--gtest_filter=ReachedServer.TlsRuleJudgesTheAddressReachedWhateverNamedIt"});
    // Five minutes for the copy to set up the server and run every case.
    ASSERT_TRUE(child.waitForFinished(300000)) << "the run in the namespace did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    // A skip inside the namespace, seen in gtest's output, becomes a skip here rather than a pass.
    if (output.contains(QStringLiteral("[  SKIPPED ]")))
        GTEST_SKIP() << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // gtest returns nonzero when a test fails, so the copy's exit code carries its result.
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
}

} // namespace

#endif
