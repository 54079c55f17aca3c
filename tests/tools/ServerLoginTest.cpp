// How the program and the tools reach the team's server and log in: a
// server that is not there is told before any login is asked, the user a
// tool logs in as is named and can be chosen, and no piece of a password
// shows in what they say.
#include "base/database/ConnectionString.h"
#include "base/database/Database.h"
#include "base/datafolder/Session.h"
#include "base/system/SystemUser.h"
#include "scoring/norms/IllustrativeNorms.h"
#include "scoring/norms/NormsCsv.h"
#include "startup/ServerStart.h"
#include "startup/TeamServer.h"
#include "support/BuiltProgram.h"
#include "support/PasswordPieces.h"
#include "support/PgCluster.h"
#include "support/TeamDatabase.h"
#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tavex;

namespace {

// A tool on a terminal of its own (script(1) gives it one), answered
// after each question as a person types: what the terminal showed.
ProgramRun onTerminal(const QString &tool, const QStringList &arguments,
                      const QMap<QString, QString> &variables, const QStringList &answers = {})
{
    // Starts from this process's environment without the user and password variables, so a tool
    // learns a user or password only from `variables` or the typed answers.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"PGUSER", "PGPASSWORD", "TAVEX_NEW_PASSWORD"})
        environment.remove(name);
    for (auto it = variables.begin(); it != variables.end(); ++it)
        environment.insert(it.key(), it.value());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Each argument goes in single quotes so that a path with blanks reaches the tool whole
    // through the shell script runs it in.
    QStringList quoted;
    for (const QString &argument : arguments)
        quoted << u'\'' + argument + u'\'';
    // script -q -e -c runs the command on a pseudo-terminal of its own and returns the command's
    // exit code; its log goes to /dev/null, and the test reads the terminal through the process's
    // output.
    process.start(
        "script",
        {"-qec", QStringLiteral(TAVEX_BIN_DIR "/") + tool + u' ' + quoted.join(u' '), "/dev/null"});
    QByteArray seen;
    // Before each answer it waits until one more password question has shown than before, up to 20
    // seconds per read, then types the answer; if no question comes, the answer is still written
    // after the wait.
    for (const QString &answer : answers) {
        const qsizetype asked = seen.count("al servidor de l'equip: ");
        while (seen.count("al servidor de l'equip: ") == asked && process.waitForReadyRead(20000))
            seen += process.readAll();
        process.write(answer.toUtf8() + '\n');
    }
    process.waitForFinished(60000);
    seen += process.readAll();
    // A crashed or killed run counts as exit code -1; the third field stays empty because stderr
    // is merged into the terminal's output.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(seen).remove(u'\r'),
            {}};
}

// A server that takes the connection and never says a word: a Unix socket
// where libpq looks for one, listening, never read.
class SilentServer {
public:
    // Binds .s.PGSQL.5432 in `folder`, the socket libpq looks for with host=folder and port 5432;
    // a path longer than sun_path holds leaves listening() false.
    explicit SilentServer(const QString &folder)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(folder + "/.s.PGSQL.5432");
        if (m_fd < 0 || size_t(path.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // Nothing ever calls accept: the system completes up to the backlog's connections on its
        // own, so a client connects and then waits for a greeting that never comes.
        m_listening = ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                      && ::listen(m_fd, 16) == 0;
    }
    ~SilentServer() { ::close(m_fd); }
    bool listening() const { return m_listening; }

private:
    int m_fd = -1;
    bool m_listening = false;
};

} // namespace

// Every tool and the program's start are tried against a folder with no socket and against one
// whose socket never answers; each must fail quickly, name the connection string and never ask for
// a password.
TEST(ServerReach, NoLoginIsAskedOfAServerThatIsNotThere)
{
    if (QStandardPaths::findExecutable("script").isEmpty())
        GTEST_SKIP() << "script(1) from util-linux is not installed";
    TempDir temp;
    norms::writeNormsCsv(norms::generateIllustrativeNorms(), temp.path("barems"));
    // A socket's path must stay short: under /tmp, whatever TMPDIR says.
    const QTemporaryDir nowhereFolder(QStringLiteral("/tmp/tavex-reach-XXXXXX"));
    const QTemporaryDir silentFolder(QStringLiteral("/tmp/tavex-reach-XXXXXX"));
    const QString nowhere = nowhereFolder.path(), silent = silentFolder.path();
    SilentServer listener(silent);
    ASSERT_TRUE(listener.listening());
    const struct {
        const char *what;
        QString folder;
        const char *says;
    } servers[] = {
        {"no server at all", nowhere, "no s'hi arriba"},
        {"a server that never answers", silent, "no ha respost en 2 segons"},
    };
    const struct {
        const char *tool;
        QStringList arguments;
    } tools[] = {
        {"tavex-barems", {temp.path("barems")}},
        {"tavex-servidor", {"init"}},
        {"tavex-exporta", {"--csv", temp.path("casos.csv")}},
        {"tavex-importa", {temp.path("res.mdb")}},
    };
    for (const auto &server : servers) {
        SCOPED_TRACE(server.what);
        // No port is named, so libpq takes its default, matching the .s.PGSQL.5432 socket of the
        // silent server.
        const QString conninfo = QStringLiteral("host=%1 dbname=tavex user=pau").arg(server.folder);
        for (const auto &tool : tools) {
            SCOPED_TRACE(tool.tool);
            QElapsedTimer took;
            took.start();
            const ProgramRun run = onTerminal(tool.tool, tool.arguments,
                                              {{"TAVEX_SERVIDOR", conninfo},
                                               {"TAVEX_SERVIDOR_ESPERA", "2"},
                                               {"XDG_CONFIG_HOME", temp.path("config")},
                                               {"TAVEX_DATA_DIR", temp.path("dades")}});
            // Each run must end with code 1, show the connection failure with its cause and show
            // no password prompt.
            EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
            EXPECT_TRUE(run.out.contains(
                QStringLiteral("No s'ha pogut connectar amb el servidor de l'equip (%1): %2")
                    .arg(conninfo, server.says)))
                << run.out.toStdString();
            EXPECT_FALSE(run.out.contains("Contrasenya")) << run.out.toStdString();
            // The 15-second bound leaves a wide margin over the 2-second wait while still catching
            // a tool that waits without limit.
            EXPECT_LT(took.elapsed(), 15000);
        }

        // The program's start: the same, and no login dialog.
        Session state;
        int asked = 0;
        // Any call counts: the start must fail on reaching the server before it would ask for a
        // login.
        const KeyAsker askLogin = [&asked](bool, bool) -> std::optional<GivenKey> {
            ++asked;
            return std::nullopt;
        };
        // startUpOnServer runs in this process, so the wait limit goes into this process's
        // environment for the call and is removed after it.
        qputenv("TAVEX_SERVIDOR_ESPERA", "2");
        const Report report = startUpOnServer(state, conninfo, askLogin);
        qunsetenv("TAVEX_SERVIDOR_ESPERA");
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(report.text.startsWith(
            QStringLiteral("No s'ha pogut connectar amb el servidor de l'equip (%1): %2")
                .arg(conninfo, server.says)))
            << report.text.toStdString();
        // A failed start leaves the session with no case database.
        EXPECT_EQ(state.BDCasos, nullptr);
    }
}

// A coordinator whose login needs its password, on a team database.
class ToolLogin : public ::testing::Test {
protected:
    // Makes a coordinator login whose password the cluster then demands, and writes a norms file
    // for tavex-barems to load.
    void SetUp() override
    {
        TAVEX_PG_DATABASE(info);
        conninfo = info;
        auto owner = db::Database::connect(conninfo);
        setUpTeam(*owner, {User}, team::CoordinatorRole, Password);
        // An ASSERT inside setUpTeam only returns from that helper, so its fatal failure is
        // checked here before SetUp goes on.
        if (HasFatalFailure())
            return;
        bool skip = false;
        QString why;
        // Without this the test cluster lets the role in over its socket with no password, and no
        // question would be asked.
        ASSERT_TRUE(PgCluster::shared(&skip, &why)->requirePasswordFor(User));
        norms::writeNormsCsv(norms::generateIllustrativeNorms(), temp.path("barems"));
    }
    // The setting without a user: who logs in is the tool's to say.
    QString nobodyNamed() const
    {
        // Drops the "user=postgres " field with its following blank, leaving the choice of user to
        // libpq or the tool.
        return QString(conninfo).remove(QStringLiteral("user=postgres "));
    }

    static inline const QString User = QStringLiteral("pau_login");
    // The blank, the single quotes and the backslash are the characters libpq's conninfo quoting
    // treats specially.
    static inline const QString Password = QStringLiteral("Qx7 'Zw9' \\Kp4");
    TempDir temp;
    QString conninfo;
};

TEST_F(ToolLogin, TheUserLoggedInAsIsNamedAndCanBeChosen)
{
    if (QStandardPaths::findExecutable("script").isEmpty())
        GTEST_SKIP() << "script(1) from util-linux is not installed";
    const QString prompt = QStringLiteral("Contrasenya de %1 al servidor de l'equip: ").arg(User);
    const QMap<QString, QString> setting{{"TAVEX_SERVIDOR", nobodyNamed()},
                                         {"XDG_CONFIG_HOME", temp.path("config")}};

    // Nobody named: libpq's own default, the system user, is tried and named.
    const ProgramRun asSystemUser = onTerminal("tavex-barems", {temp.path("barems")}, setting);
    // With no user named, libpq's default is the system user's name, which has no login here, so
    // the run fails and names that user.
    EXPECT_EQ(asSystemUser.exitCode, 1);
    EXPECT_TRUE(
        asSystemUser.out.contains(QStringLiteral("com a l'usuari %1").arg(systemUserName())))
        << asSystemUser.out.toStdString();

    // --usuari: named in the question, and a wrong password is told as this user's.
    const ProgramRun chosen = onTerminal("tavex-barems", {"--usuari", User, temp.path("barems")},
                                         setting, {"dolenta", Password});
    // The wrong answer makes the tool say so and ask again, and the right one lets it load the
    // norms, so the prompt shows exactly twice.
    EXPECT_EQ(chosen.exitCode, 0) << chosen.out.toStdString();
    EXPECT_EQ(chosen.out.count(prompt), 2) << chosen.out.toStdString();
    EXPECT_TRUE(chosen.out.contains(
        QStringLiteral("La contrasenya de %1 no és correcta, o el servidor no coneix aquest usuari")
            .arg(User)))
        << chosen.out.toStdString();
    EXPECT_TRUE(chosen.out.contains("S'han carregat els barems")) << chosen.out.toStdString();
    // The typed password must not come back in what the terminal showed.
    EXPECT_FALSE(showsPartOf(chosen.out, Password)) << chosen.out.toStdString();

    // PGUSER, as for any PostgreSQL client.
    QMap<QString, QString> withPguser = setting;
    withPguser.insert("PGUSER", User);
    const ProgramRun fromPguser =
        onTerminal("tavex-barems", {temp.path("barems")}, withPguser, {Password});
    EXPECT_EQ(fromPguser.exitCode, 0) << fromPguser.out.toStdString();
    // PGUSER picks the user and one right answer suffices, so the prompt shows once.
    EXPECT_EQ(fromPguser.out.count(prompt), 1) << fromPguser.out.toStdString();
}

TEST_F(ToolLogin, NoPieceOfAPasswordInWhatTheToolsSay)
{
    // The socket folder, port and database are taken from the test's conninfo to build the same
    // target again in URI form.
    QString socket, port, database;
    for (const QString &part : conninfo.split(u' ')) {
        if (part.startsWith("host="))
            socket = part.mid(5);
        else if (part.startsWith("port="))
            port = part.mid(5);
        else if (part.startsWith("dbname="))
            database = part.mid(7);
    }
    // Wrong passwords, each written in a way libpq reads differently.
    const struct {
        QString conninfo;
        QString password;
    } rows[] = {
        {QStringLiteral(R"(%1 password=Qx7\ Zw9)").arg(asTeamUser(conninfo, User)), "Qx7 Zw9"},
        {QStringLiteral(R"(password = 'Qx7 \'Zw9\'' %1)").arg(asTeamUser(conninfo, User)),
         "Qx7 'Zw9'"},
        {QStringLiteral("postgresql://%1:Qx7 Zw9@/%2?host=%3&port=%4")
             .arg(User, database, socket, port),
         "Qx7 Zw9"},
        {QStringLiteral("postgresql:///%1?host=%2&port=%3&user=%4&password=Qx7 Zw9")
             .arg(database, socket, port, User),
         "Qx7 Zw9"},
        {QStringLiteral("%1 password=Qx7Lm Zw9Kp4").arg(asTeamUser(conninfo, User)),
         "Qx7Lm Zw9Kp4"},
    };
    // The rows write a wrong password as a backslash-escaped blank, quoted with escaped quotes,
    // inside a URI's user part, in a URI query and as two words.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.conninfo.toStdString());
        // This first proves that showsPartOf finds the password in the setting itself, so a false
        // result below comes from the tool's output and not from a blind check.
        ASSERT_TRUE(showsPartOf(row.conninfo, row.password));
        for (const char *tool : {"tavex-servidor", "tavex-barems"}) {
            ProgramSettings settings;
            settings.set = {{"TAVEX_SERVIDOR", row.conninfo},
                            {"XDG_CONFIG_HOME", temp.path("config")}};
            // With the variables gone, the password exists only inside TAVEX_SERVIDOR.
            settings.unset = {"PGUSER", "PGPASSWORD", "TAVEX_NEW_PASSWORD"};
            settings.withoutTerminal = true;
            const ProgramRun run = runBuiltProgram(tool,
                                                   QString(tool) == "tavex-servidor"
                                                       ? QStringList{"init"}
                                                       : QStringList{temp.path("barems")},
                                                   settings);
            // Each tool must fail with a message on stderr, and neither stream may hold any part
            // of the password.
            EXPECT_EQ(run.exitCode, 1) << tool;
            EXPECT_FALSE(run.err.isEmpty()) << tool;
            EXPECT_FALSE(showsPartOf(run.out + run.err, row.password))
                << tool << ": " << run.err.toStdString();
        }
    }
}

namespace {

// The parent of process `pid`, from /proc; 0 when it is gone.
qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid …": the name may hold blanks, never after its ')'.
    const QByteArray text = stat.readAll();
    // Past the last ')' come a blank, the state and the parent: for "42 (a b) S 7 …" the text from
    // there is "S 7 …", whose second field is 7; an empty field gives 0.
    return text.mid(text.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

// The process running `program` started (through script and a shell) by `ancestor`.
qint64 descendantRunning(qint64 ancestor, const QString &program)
{
    // Each numeric /proc entry whose command line starts with `program` and its NUL is checked by
    // climbing its parents; the first one found under `ancestor` is returned.
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!command.open(QIODevice::ReadOnly)
            || !command.readAll().startsWith(QFile::encodeName(program) + '\0'))
            continue;
        // Stopping above 1 ends the climb at init and at the 0 that parentOf gives for a process
        // that is gone.
        for (qint64 up = parentOf(pid); up > 1; up = parentOf(up))
            if (up == ancestor)
                return pid;
    }
    return 0;
}

} // namespace

// Each program that may ask a password or a key has made itself unable to
// leave a core file by the time it asks.
TEST_F(ToolLogin, EveryToolThatAsksHasHardenedItselfFirst)
{
    if (QStandardPaths::findExecutable("script").isEmpty())
        GTEST_SKIP() << "script(1) from util-linux is not installed";
    // tavex-clau only needs a file to name so that it reaches its key question.
    temp.write("casos.mdb", "not a database, but a file");
    const struct {
        const char *tool;
        QStringList arguments;
        const char *question;
    } tools[] = {
        {"tavex-barems", {"--usuari", User, temp.path("barems")}, "Contrasenya de "},
        {"tavex-servidor", {"--usuari", User, "init"}, "Contrasenya de "},
        {"tavex-exporta", {"--usuari", User, "--csv", temp.path("casos.csv")}, "Contrasenya de "},
        {"tavex-importa", {"--usuari", User, temp.path("res.mdb")}, "Contrasenya de "},
        {"tavex-clau", {temp.path("casos.mdb")}, "Clau actual: "},
    };
    for (const auto &tool : tools) {
        SCOPED_TRACE(tool.tool);
        // With the password variables removed, each tool has to ask.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name :
             {"PGUSER", "PGPASSWORD", "TAVEX_DB_PASSWORD", "TAVEX_NEW_DB_PASSWORD"})
            environment.remove(name);
        environment.insert("TAVEX_SERVIDOR", nobodyNamed());
        environment.insert("XDG_CONFIG_HOME", temp.path("config"));
        environment.insert("TAVEX_DATA_DIR", temp.path("dades"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        const QString program = QStringLiteral(TAVEX_BIN_DIR "/") + tool.tool;
        process.start("script",
                      {"-qec", program + " '" + tool.arguments.join("' '") + "'", "/dev/null"});
        QByteArray seen;
        // Reads until the tool's question appears, waiting at most 20 seconds per read.
        while (!seen.contains(tool.question) && process.waitForReadyRead(20000))
            seen += process.readAll();
        ASSERT_TRUE(seen.contains(tool.question)) << seen.toStdString();
        // The limit is read from the tool's own process, not from script or its shell.
        const qint64 pid = descendantRunning(process.processId(), program);
        ASSERT_NE(pid, 0);
        QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
        ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
        QByteArray core;
        for (const QByteArray &line : limits.readAll().split('\n'))
            if (line.startsWith("Max core file size"))
                core = line.simplified();
        // simplified() turns the line into "Max core file size 0 0 bytes": both the soft and the
        // hard limit must be zero.
        EXPECT_TRUE(core.startsWith("Max core file size 0 0")) << core.toStdString();
        // Ctrl+C at the question ends the tool.
        process.write("\x03");
        // Byte 3 typed on the terminal is Ctrl+C, which the terminal turns into an interrupt; the
        // tool must end within 20 seconds.
        EXPECT_TRUE(process.waitForFinished(20000));
    }
}
