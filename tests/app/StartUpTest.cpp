#include "app/StartUp.h"
#include "casestore/AlumneTable.h"
#include "scoring/norms/NormsDatabase.h"
#include "support/DataFolders.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <gtest/gtest.h>

using namespace tavex;

namespace {

// An application folder holding both databases, as after installing.
struct Installed {
    TempDir temp;
    PubSub state;
    Installed()
    {
        state.paths = AppPaths{temp.path("dades"), temp.path("programa")};
        QDir().mkpath(state.paths.appFolder);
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
    EXPECT_EQ(state.CasActual, nullptr);
    EXPECT_FALSE(state.EdatCas.has_value());
    EXPECT_FALSE(temp.exists("programa/TAVEX-Kelmar.mdb"));

    state.LlistaCasos->addNew();
    state.LlistaCasos->setField("Inicials", "Pere");
    state.LlistaCasos->update();

    EXPECT_TRUE(shutDown(state).ok());
    EXPECT_EQ(state.BDCasos, nullptr);
    EXPECT_EQ(temp.read("programa/TAVEX-Kelmar.mdb"), temp.read("dades/TAVEX-Kelmar.mdb"));
    EXPECT_EQ(temp.read("programa/Barems.mdb"), temp.read("dades/Barems.mdb"));

    // The copy holds the case and opens with the password.
    auto copy = db::Database::open(state.paths.appCaseDatabase(), {.key = "TOLK"});
    EXPECT_EQ(copy->scalar("SELECT Inicials FROM Alumne").toString(), "Pere");
}

TEST(StartUp, ADatabaseThatCannotBeOpenedIsReportedWithTheEngineText)
{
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
        Installed fresh;
        c.arrange(fresh);
        const Report report = startUp(fresh.state, c.password);
        EXPECT_FALSE(report.ok()) << c.name;
        EXPECT_TRUE(report.text.contains(c.engineText))
            << c.name << ": " << report.text.toStdString();
        EXPECT_TRUE(report.text.contains(c.file)) << c.name << ": " << report.text.toStdString();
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
    const QByteArray before = treeDigest(temp.path());

    PubSub second;
    second.paths = state.paths;
    const Report report = startUp(second, "TOLK");
    EXPECT_FALSE(report.ok());
    EXPECT_TRUE(report.text.contains("ja estan en ús")) << report.text.toStdString();
    EXPECT_TRUE(report.text.contains("database is locked")) << report.text.toStdString();
    EXPECT_EQ(treeDigest(temp.path()), before);
    EXPECT_TRUE(temp.exists("programa/TAVEX-Kelmar.mdb"));
    EXPECT_TRUE(shutDown(state).ok());
}
