/*
 * Tests for starting and shutting down a Session over a case database and a norms database. In a
 * successful run, startUp leaves no case file in the application folder while it runs, and
 * shutDown copies the working files back there byte for byte. A start that fails, whether from a
 * wrong password, a damaged or wrong-kind file, or a second instance, leaves both session pointers
 * null. The tests also check that the report names the file and quotes the engine text, and that a
 * second instance or a wrong-kind file changes nothing on disk. External tools run against a live
 * session must refuse and exit with code 1.
 */
#include "startup/StartUp.h"
#include "casestore/AlumneTable.h"
#include "scoring/norms/NormsDatabase.h"
#include "support/BuiltProgram.h"
#include "support/DataFolders.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tavex;

namespace {

// An application folder holding both databases, as after installing.
struct Installed {
    // Declared before state, so the session is destroyed before the temporary folders are removed.
    TempDir temp;
    Session state;
    Installed()
    {
        // The fixture creates only the application folder; tests that need working copies in the
        // data folder create it themselves.
        state.paths = AppPaths{temp.path("dades"), temp.path("programa")};
        QDir().mkpath(state.paths.appFolder);
        // "TOLK" is the key every test passes to startUp unless it is checking a wrong password.
        createCaseDatabase(state.paths.appCaseDatabase(), "TOLK");
        makeNorms(state.paths.appNormsDatabase());
    }
};

} // namespace

TEST(StartUp, OpensEverythingAndShutdownCopiesTheFilesBack)
{
    Installed t;
    auto &state = t.state;
    auto &temp = t.temp;
    ASSERT_TRUE(startUp(state, "TOLK").ok());
    ASSERT_NE(state.BDCasos, nullptr);
    ASSERT_NE(state.BDBarems, nullptr);
    EXPECT_EQ(state.LlistaCasos->recordCount(), 0);
    // While the program runs, the case file is absent from the application folder; shutDown puts
    // it back.
    EXPECT_FALSE(temp.exists("programa/TAVEX-Kelmar.mdb"));

    // A record is added so the copy back can be checked for content as well as bytes.
    state.LlistaCasos->addNew();
    state.LlistaCasos->setField("Inicials", "Pere");
    state.LlistaCasos->update();

    EXPECT_TRUE(shutDown(state).ok());
    EXPECT_EQ(state.BDCasos, nullptr);
    EXPECT_EQ(temp.read("programa/TAVEX-Kelmar.mdb"), temp.read("dades/TAVEX-Kelmar.mdb"));
    EXPECT_EQ(temp.read("programa/Barems.mdb"), temp.read("dades/Barems.mdb"));

    // The copy holds the case and opens with the password.
    auto copy = db::Database::open(state.paths.appCaseDatabase(), {.key = "TOLK"});
    // Opening with the key shows the copied file is still encrypted with "TOLK".
    EXPECT_EQ(copy->scalar("SELECT \"Inicials\" FROM \"Alumne\"").toString(), "Pere");
}

TEST(StartUp, ADatabaseThatCannotBeOpenedIsReportedWithTheEngineText)
{
    // Each case damages a fresh installation in its own way, then gives the password, the engine
    // message and the file name the report must contain.
    struct Case {
        const char *name;
        std::function<void(Installed &)> arrange;
        const char *password;
        const char *engineText;
        const char *file;
    } cases[] = {
        {"norms missing in both places",
         [](Installed &t) { QFile::remove(t.state.paths.appNormsDatabase()); }, "TOLK",
         "unable to open database file", "Barems.mdb"},
        {"wrong password", [](Installed &) {}, "ALTRA", "file is encrypted or is not a database",
         "TAVEX-Kelmar.mdb"},
        {"damaged case database",
         [](Installed &t) { t.temp.write("programa/TAVEX-Kelmar.mdb", QByteArray(4096, 'x')); },
         "TOLK", "file is encrypted or is not a database", "TAVEX-Kelmar.mdb"},
    };
    for (const Case &c : cases) {
        // A fresh installation per case, so one case's damage cannot leak into the next.
        Installed fresh;
        c.arrange(fresh);
        const Report report = startUp(fresh.state, c.password);
        EXPECT_FALSE(report.ok()) << c.name;
        EXPECT_TRUE(report.text.contains(c.engineText))
            << c.name << ": " << report.text.toStdString();
        EXPECT_TRUE(report.text.contains(c.file)) << c.name << ": " << report.text.toStdString();
        // A failed start must leave no half-open session behind.
        EXPECT_EQ(fresh.state.BDCasos, nullptr) << c.name;
        EXPECT_EQ(fresh.state.LlistaCasos, nullptr) << c.name;
    }
}

TEST(StartUp, ASecondInstanceIsRefusedAndChangesNoFile)
{
    Installed t;
    auto &state = t.state;
    auto &temp = t.temp;
    ASSERT_TRUE(startUp(state, "TOLK").ok());
    // What a second start would find: a fresh copy waiting in the application folder.
    createCaseDatabase(state.paths.appCaseDatabase(), "TOLK");
    // A digest of the whole temporary tree catches any file the refused start creates, changes or
    // removes.
    const QByteArray before = treeDigest(temp.path());

    Session second;
    second.paths = state.paths;
    const Report report = startUp(second, "TOLK");
    EXPECT_FALSE(report.ok());
    EXPECT_TRUE(report.text.contains("ja estan en ús")) << report.text.toStdString();
    // The lock held by the first session is reported with the engine's own text.
    EXPECT_TRUE(report.text.contains("database is locked")) << report.text.toStdString();
    EXPECT_EQ(treeDigest(temp.path()), before);
    EXPECT_TRUE(temp.exists("programa/TAVEX-Kelmar.mdb"));
    // Closing the first session copies its files back before the fixture's folders go away.
    EXPECT_TRUE(shutDown(state).ok());
}

TEST(StartUp, ADataFileOfTheWrongKindIsToldWithoutAskingForAKey)
{
    struct Case {
        const char *name;
        std::function<void(const AppPaths &)> arrange;
        const char *file;
        const char *says;
    } cases[] = {
        {"empty case database", [](const AppPaths &p) { QFile(p.caseDatabase()).resize(0); },
         "TAVEX-Kelmar.mdb", "és buit"},
        {"empty norms database", [](const AppPaths &p) { QFile(p.normsDatabase()).resize(0); },
         "Barems.mdb", "és buit"},
        {"norms where the cases should be",
         [](const AppPaths &p) {
             QFile::remove(p.caseDatabase());
             QFile::copy(p.normsDatabase(), p.caseDatabase());
         },
         "TAVEX-Kelmar.mdb", "és una base de dades de barems, no la de casos"},
        {"an unencrypted database",
         [](const AppPaths &p) {
             QFile::remove(p.caseDatabase());
             db::Database::open(p.caseDatabase(), {.exclusive = false, .create = true})
                 ->execute("CREATE TABLE \"Alumne\" (x)");
         },
         "TAVEX-Kelmar.mdb", "no és la base de dades de casos"},
        {"a pipe",
         [](const AppPaths &p) {
             QFile::remove(p.caseDatabase());
             ::mkfifo(QFile::encodeName(p.caseDatabase()), 0600);
         },
         "TAVEX-Kelmar.mdb", "no és un fitxer normal"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Installed t;
        const AppPaths &paths = t.state.paths;
        // Working copies are placed in the data folder, and each case then spoils one of them
        // there.
        QDir().mkpath(paths.dataFolder);
        QFile::copy(paths.appCaseDatabase(), paths.caseDatabase());
        QFile::copy(paths.appNormsDatabase(), paths.normsDatabase());
        c.arrange(paths);
        const QByteArray before = treeDigest(t.temp.path());
        int asked = 0;
        // The callback would supply the right key, so a non-zero count means a key prompt was
        // shown for a file no key can open.
        const Report report = startUp(t.state, "TOLK", [&](bool, bool) {
            ++asked;
            return std::optional<GivenKey>(GivenKey{"TOLK"});
        });
        EXPECT_FALSE(report.ok());
        EXPECT_EQ(asked, 0) << "no key opens a file of another kind";
        EXPECT_TRUE(report.text.contains(QDir(paths.dataFolder).filePath(c.file)))
            << report.text.toStdString();
        EXPECT_TRUE(report.text.contains(QString::fromUtf8(c.says))) << report.text.toStdString();
        // The report must not ask for a key ("clau").
        EXPECT_FALSE(report.text.contains("clau")) << report.text.toStdString();
        // Where to turn: the copy the start would restore.
        EXPECT_TRUE(report.text.contains(paths.appFolder)) << report.text.toStdString();
        EXPECT_EQ(treeDigest(t.temp.path()), before) << "every file as it was";
        EXPECT_EQ(t.state.BDCasos, nullptr);
    }
}

namespace {

// Runs a built tool with the environment aimed at the same two folders and the correct password,
// plus a second password for tools that change it.
ProgramRun runTool(const AppPaths &paths, const char *tool, const QStringList &arguments)
{
    return runBuiltProgram(QString::fromUtf8(tool), arguments,
                           {.set = {{"TAVEX_DATA_DIR", paths.dataFolder},
                                    {"TAVEX_APP_DIR", paths.appFolder},
                                    {"TAVEX_DB_PASSWORD", "TOLK"},
                                    {"TAVEX_NEW_DB_PASSWORD", "una altra clau"}}});
}

} // namespace

TEST(StartUp, TheRunningProgramHoldsBothDatabasesAgainstEveryTool)
{
    Installed t;
    const AppPaths &paths = t.state.paths;
    // The norms bytes are read before startUp, to compare after shutDown.
    const QByteArray norms = t.temp.read("programa/Barems.mdb");
    ASSERT_TRUE(startUp(t.state, "TOLK").ok());
    struct Tool {
        const char *name;
        QStringList arguments;
        const char *says;
    } tools[] = {
        {"tavex-barems", {TAVEX_SOURCE_DIR "/data/norms", paths.normsDatabase()}, "està en ús"},
        {"tavex-new-casedb", {QDir(paths.dataFolder).filePath("Nova.mdb")}, "està en ús"},
        {"tavex-clau", {}, "està en ús"},
        {"tavex-exporta", {t.temp.path("casos.csv")}, "TAVEX Anàlisi té obertes"},
    };
    // Each tool must refuse with exit code 1 while the session holds both databases, and its error
    // output must say why.
    for (const Tool &tool : tools) {
        SCOPED_TRACE(tool.name);
        const ProgramRun run = runTool(paths, tool.name, tool.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(tool.says))) << run.err.toStdString();
    }
    // The end finds the norms it started with, and copies them.
    const Report end = shutDown(t.state);
    EXPECT_TRUE(end.ok()) << end.text.toStdString();
    EXPECT_EQ(t.temp.read("dades/Barems.mdb"), norms);
    EXPECT_FALSE(t.temp.exists("dades/Nova.mdb"));
    EXPECT_FALSE(t.temp.exists("casos.csv"));
}
