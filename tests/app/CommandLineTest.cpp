// The program started from a terminal, as a user or an installer starts it,
// with no display unless the case gives one.
#include "base/datafolder/AppPaths.h"
#include "casestore/AlumneTable.h"
#include "support/BuiltProgram.h"
#include "support/DataFolders.h"
#include "support/TempDir.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace tavex;

namespace {

// The program with no display of its own, and `settings` added.
ProgramRun runProgram(const QStringList &arguments, const QMap<QString, QString> &settings = {})
{
    return runBuiltProgram(
        "tavex", arguments,
        {.set = settings, .unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}});
}

} // namespace

TEST(CommandLine, AnswersHelpVersionAndWrongOptionsWithoutADisplay)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        const char *out; // what the output starts with
        const char *err; // what the error output holds; empty: nothing at all
    } cases[] = {
        {{"--help"}, 0, "Ús: tavex [--check | --version | --help]", ""},
        {{"-h"}, 0, "Ús: tavex", ""},
        {{"--version"}, 0, "TAVEX Anàlisi ", ""},
        {{"--check", "--help"}, 0, "Ús: tavex", ""},
        {{"--versio"}, 2, "", "no s'entén «--versio»"},
        {{"TAVEX-Kelmar.mdb"}, 2, "", "no s'entén «TAVEX-Kelmar.mdb»"},
        {{"-style"}, 2, "", "no s'entén «-style»"},
        {{}, 1, "", "no hi ha cap pantalla"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun run = runProgram(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        const QString out = QString::fromUtf8(c.out);
        EXPECT_EQ(run.out.left(out.size()).toStdString(), c.out);
        if (*c.err)
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.err))) << run.err.toStdString();
        else
            EXPECT_EQ(run.err.toStdString(), "");
    }
}

TEST(CommandLine, ACheckFailsOnAMessageButNotOnANotice)
{
    // The default key is a notice: the start goes on past it. An empty case
    // database stops the start with a message.
    struct Case {
        const char *name;
        bool emptyCases;
        int exitCode;
        const char *err;
    } cases[] = {
        {"default key", false, 0,
         "Avís «TAVEX Anàlisi»: La base de dades de casos fa servir la "
         "clau per defecte"},
        {"empty case database", true, 1, "és buit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const AppPaths paths = foldersWithBothDatabases(temp.path());
        if (c.emptyCases)
            QFile(paths.caseDatabase()).resize(0);
        // The toolkit's own options pass through to it.
        const ProgramRun run =
            runProgram({"--check", "-platform", "offscreen"}, {{"TAVEX_DATA_DIR", paths.dataFolder},
                                                               {"TAVEX_APP_DIR", paths.appFolder},
                                                               {"TAVEX_DB_PASSWORD", "TOLK"}});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.err))) << run.err.toStdString();
        EXPECT_EQ(run.out.contains("Estat inicial: "), c.exitCode == 0) << run.out.toStdString();
    }
}

namespace {

// True when the core-file limit of the running process `pid` reads 0, as
// /proc shows it to anyone who looks; nothing when it cannot be read.
std::optional<bool> noCoreFile(qint64 pid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : limits.readAll().split('\n'))
        if (line.startsWith("Max core file size"))
            return line.simplified() == "Max core file size 0 0 bytes";
    return std::nullopt;
}

// A tool's run on `paths`, with both keys given as a script gives them.
QProcessEnvironment toolEnvironment(const AppPaths &paths)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TAVEX_DATA_DIR", paths.dataFolder);
    environment.insert("TAVEX_APP_DIR", paths.appFolder);
    environment.insert("TAVEX_DB_PASSWORD", "TOLK");
    environment.insert("TAVEX_NEW_DB_PASSWORD", "una clau nova");
    return environment;
}

} // namespace

TEST(CommandLine, TheProgramAndEveryToolThatReadsAKeyLeaveNoCoreFile)
{
    TempDir temp;
    const AppPaths paths = foldersWithBothDatabases(temp.path());
    struct Program {
        const char *name;
        QStringList arguments;
    } programs[] = {
        {"tavex", {"--check", "-platform", "offscreen"}},
        {"tavex-exporta", {temp.path("casos.csv")}},
        {"tavex-new-casedb", {temp.path("nova.mdb")}},
        {"tavex-importa", {"--prova", TAVEX_SOURCE_DIR "/tests/fixtures/jet/TAVEX-Kelmar.mdb"}},
        // Last: it gives the case database a new key.
        {"tavex-clau", {}},
    };
    for (const Program &program : programs) {
        SCOPED_TRACE(program.name);
        QProcess process;
        process.setProcessEnvironment(toolEnvironment(paths));
        // A process that would leave a core file, until the program says otherwise.
        process.setChildProcessModifier([] {
            const rlimit core{RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_CORE, &core);
        });
        process.start(QStringLiteral(TAVEX_BIN_DIR "/") + program.name, program.arguments);
        ASSERT_TRUE(process.waitForStarted());
        bool seen = false;
        std::optional<bool> last;
        // From the moment main() has run, until the program ends.
        while (!seen && process.state() == QProcess::Running) {
            if ((last = noCoreFile(process.processId())))
                seen = *last;
            process.waitForFinished(1);
        }
        process.waitForFinished(60000);
        EXPECT_TRUE(seen) << "no core-file limit of 0 seen while it ran";
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
}

// "--help" tells how to use a tool; any other word beginning with '-' that a
// tool does not know is refused. Neither is ever taken as a file to write:
// "tavex-new-casedb --help" once left an encrypted database named "--help".
TEST(CommandLine, EveryToolTellsItsUseOnHelpAndWritesNothingForAnUnknownOption)
{
    const char *tools[] = {"tavex-barems", "tavex-clau", "tavex-exporta", "tavex-importa",
                           "tavex-new-casedb"};
    struct Call {
        QStringList arguments;
        int exitCode;
        bool usageOnStdout;
    } calls[] = {
        {{"--help"}, 0, true},
        {{"-h"}, 0, true},
        {{"--no-existeix"}, 2, false},
        {{"-x"}, 2, false},
        {{"-x", "-y"}, 2, false},
    };
    for (const char *tool : tools) {
        for (const Call &call : calls) {
            SCOPED_TRACE(std::string(tool) + " " + call.arguments.join(' ').toStdString());
            TempDir temp;
            const AppPaths paths = foldersWithBothDatabases(temp.path("dades"));
            QDir().mkpath(temp.path("aqui"));
            QProcess process;
            process.setProcessEnvironment(toolEnvironment(paths));
            process.setWorkingDirectory(temp.path("aqui"));
            process.start(QStringLiteral(TAVEX_BIN_DIR "/") + tool, call.arguments);
            ASSERT_TRUE(process.waitForFinished(60000));
            const QString out = QString::fromUtf8(process.readAllStandardOutput());
            const QString err = QString::fromUtf8(process.readAllStandardError());
            EXPECT_EQ(process.exitCode(), call.exitCode) << err.toStdString();
            EXPECT_EQ(out.startsWith(u"Ús: "), call.usageOnStdout) << out.toStdString();
            if (!call.usageOnStdout) {
                EXPECT_TRUE(err.contains(u"Ús: ")) << err.toStdString();
            }
            EXPECT_TRUE(QDir(temp.path("aqui")).isEmpty()) << "wrote into the working folder";
        }
    }
}
