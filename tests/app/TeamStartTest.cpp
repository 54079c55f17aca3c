// The program's start when the setting names the team's server: a login,
// not a key, and one connection for the cases and the norms.
#include "app/Aplicacio.h"
#include "base/database/Database.h"
#include "base/datafolder/Session.h"
#include "base/gui/KeyDialog.h"
#include "scoring/norms/IllustrativeNorms.h"
#include "scoring/norms/NormsDatabase.h"
#include "startup/ServerStart.h"
#include "startup/TeamServer.h"
#include "support/BuiltProgram.h"
#include "support/MemoryKeyStore.h"
#include "support/MessageBoxRecorder.h"
#include "support/PgCluster.h"
#include "support/TeamDatabase.h"
#include "support/TempDir.h"

#include <QDir>
#include <deque>
#include <gtest/gtest.h>

using namespace tavex;

namespace {

// Her login needs a password on the whole cluster: a name no other test logs in with.
const QString Member = QStringLiteral("rita");
// What a member may type: blanks, quotes, a backslash, libpq's own signs.
const QString Password = QStringLiteral("l'escola \\ d=1 #");

// Each test starts from a team database with one member who logs in with Password and with
// illustrative norms loaded, the server setting exported through the environment, and every key
// dialog answered from a queue the test fills beforehand.
class TeamStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        TAVEX_PG_DATABASE(conninfo);
        owner = db::Database::connect(conninfo);
        // The member gets the ordinary member role and this password, so the dialog's answers are
        // checked against a real server login.
        setUpTeam(*owner, {Member}, team::MemberRole, Password);
        if (HasFatalFailure())
            return;
        // Norms are loaded up front so a start with the right login gets past the norms check; the
        // tests on missing or marked norms replace them again themselves.
        norms::replaceTeamNorms(*owner, norms::generateIllustrativeNorms());
        bool skip = false;
        QString why;
        // Without this the cluster could let the member in whatever is typed, and the
        // wrong-password and retry tests would prove nothing.
        ASSERT_TRUE(PgCluster::shared(&skip, &why)->requirePasswordFor(Member));
        // The setting names the server and the database, not who logs in.
        setting = QString(conninfo).remove(QStringLiteral("user=postgres "));
        qputenv("TAVEX_SERVIDOR", setting.toUtf8());
        // Any settings the program writes land under the temporary folder, not the user's own
        // configuration.
        qputenv("XDG_CONFIG_HOME", temp.path("config").toUtf8());
        // With no user or password from the environment, libpq has no way of its own to log in, so
        // each login in these tests comes through the dialog.
        qunsetenv("PGUSER");
        qunsetenv("PGPASSWORD");
        // These folders are never created here; noDataFileTouched checks they still do not exist
        // once a start is over.
        paths.dataFolder = temp.path("dades");
        paths.appFolder = temp.path("programa");
        // Every dialog shown is recorded, then the next queued answer is handed back; an empty
        // queue returns no answer, which the program takes as the dialog being cancelled.
        KeyDialog::setAnswerer([this](const KeyDialog::Shown &dialog) {
            asked.push_back(dialog);
            if (answers.empty())
                return std::optional<GivenKey>();
            const std::optional<GivenKey> answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    void TearDown() override
    {
        // The answerer's lambda holds this fixture, so it is removed before the fixture goes.
        KeyDialog::setAnswerer({});
        qunsetenv("TAVEX_SERVIDOR");
        qunsetenv("XDG_CONFIG_HOME");
    }
    static GivenKey login(const QString &password, bool remember = false)
    {
        return GivenKey{password, remember, Member};
    }
    // Nothing of the file back end was made or copied.
    bool noDataFileTouched() const { return !temp.exists("dades") && !temp.exists("programa"); }

    TempDir temp;
    AppPaths paths;
    QString setting;
    std::unique_ptr<db::Database> owner;
    std::deque<std::optional<GivenKey>> answers;
    std::vector<KeyDialog::Shown> asked;
    MessageBoxRecorder boxes;
    MemoryKeyStore keys;
};

TEST_F(TeamStart, AsksTheLoginAgainAfterAWrongPasswordAndThenUsesOneConnection)
{
    // The wrong password comes first, so the second dialog must carry the error and the name
    // already typed.
    answers = {login("dolenta"), login(Password)};
    {
        Aplicacio program(&keys);
        ASSERT_TRUE(program.start(paths));
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].user, "Usuari:");
        // Where the password goes, named as IT set it, without any password.
        EXPECT_EQ(asked[0].server, "Base de dades de l'equip: " + setting);
        EXPECT_EQ(asked[0].prompt, "Contrasenya:");
        EXPECT_TRUE(asked[0].error.isEmpty());
        EXPECT_EQ(asked[1].error, "L'usuari o la contrasenya no són correctes.");
        // The name typed stays for the second try.
        EXPECT_TRUE(asked[0].filledUser.isEmpty());
        EXPECT_EQ(asked[1].filledUser, Member);
        EXPECT_TRUE(boxes.shown.empty());

        Session &state = program.state();
        ASSERT_NE(state.BDCasos, nullptr);
        EXPECT_TRUE(state.BDCasos->isServer());
        // The cases and the norms share one connection: both pointers are the same object.
        EXPECT_EQ(state.BDBarems, state.BDCasos) << "the norms live in the team database";
        EXPECT_EQ(state.BDCasos->scalar("SELECT session_user").toString(), Member);
        EXPECT_NE(state.LlistaCasos, nullptr);
        EXPECT_TRUE(keys.kept.isEmpty()) << "not asked to remember";
    }
    EXPECT_TRUE(noDataFileTouched());
}

TEST_F(TeamStart, ARememberedLoginStartsWithoutAskingAndAStaleOneIsForgotten)
{
    // Asked to remember, the login is kept under the entry for this setting, and the second start
    // below opens without any dialog.
    answers = {login(Password, true)};
    {
        Aplicacio program(&keys);
        ASSERT_TRUE(program.start(paths));
    }
    ASSERT_EQ(keys.kept.size(), 1);
    EXPECT_EQ(keys.kept.firstKey(), loginStoreEntry(setting));
    asked.clear();
    {
        Aplicacio program(&keys);
        ASSERT_TRUE(program.start(paths));
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(program.state().BDCasos->scalar("SELECT session_user").toString(), Member);
    }
    // The password changed on the server: the kept one goes, the dialog asks.
    keys.kept[loginStoreEntry(setting)] = Member + "\nvella";
    answers = {login(Password)};
    {
        Aplicacio program(&keys);
        ASSERT_TRUE(program.start(paths));
        EXPECT_EQ(asked.size(), 1u);
    }
    EXPECT_TRUE(keys.kept.isEmpty());
    EXPECT_TRUE(noDataFileTouched());
}

TEST_F(TeamStart, GivingUpOrThreeWrongPasswordsEndsTheStart)
{
    {
        Aplicacio program(&keys);
        // No answer queued: the first dialog is cancelled and the start returns false without a
        // message box.
        EXPECT_FALSE(program.start(paths)) << "the dialog was cancelled";
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_TRUE(boxes.shown.empty()) << "a user who gives up is told nothing";
    }
    asked.clear();
    // Three wrong passwords make three dialogs and then a single message, with no fourth try.
    answers = {login("a"), login("b"), login("c")};
    {
        Aplicacio program(&keys);
        EXPECT_FALSE(program.start(paths));
        EXPECT_EQ(asked.size(), 3u);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.startsWith("L'usuari o la contrasenya no són correctes"))
            << boxes.shown[0].text.toStdString();
    }
    EXPECT_TRUE(noDataFileTouched());
}

TEST_F(TeamStart, AServerThatCannotBeReachedIsNamedAndNoLoginAsked)
{
    // The host is a path in the temporary folder that does not exist, and the setting carries a
    // password, so the message can be checked to name the server but never show the password.
    qputenv("TAVEX_SERVIDOR", QByteArray("host=" + temp.path("cap").toUtf8()
                                         + " dbname=tavex user=marta password=secreta"));
    Aplicacio program(&keys);
    EXPECT_FALSE(program.start(paths));
    EXPECT_TRUE(asked.empty()) << "a login would not help";
    ASSERT_EQ(boxes.shown.size(), 1u);
    const QString told = boxes.shown[0].text;
    EXPECT_TRUE(told.startsWith("No s'ha pogut connectar amb el servidor de l'equip (host="))
        << told.toStdString();
    // Our own words; libpq's text on the indented line after them is the
    // system's, and under a Catalan locale its "No such file" says "fitxer" too.
    const QString ours = told.section(QStringLiteral("\n  "), 0, 0);
    EXPECT_TRUE(ours.contains("no s'hi arriba")) << told.toStdString();
    EXPECT_FALSE(ours.contains("fitxer")) << "no file is involved: " << told.toStdString();
    EXPECT_FALSE(told.contains("secreta"));
    EXPECT_TRUE(noDataFileTouched());
}

TEST_F(TeamStart, NoNormsOrIncompleteOnesOnTheServerEndTheStartSayingWhoLoadsThem)
{
    const QString close = QStringLiteral("\nEl programa es tancarà.");
    // Each entry pairs the statements that spoil the loaded norms with the start of the message
    // they must produce.
    const struct {
        const char *name;
        QStringList statements;
        QString said;
    } cases[] = {
        {"none loaded yet",
         {R"(DELETE FROM "Centils")", R"(DELETE FROM "Gauss")", R"(DELETE FROM "Predictors")"},
         "Al servidor de l'equip encara no hi ha barems: la coordinació els ha de carregar amb "
         "tavex-barems."
             + close},
        {"a row missing",
         {R"(DELETE FROM "Gauss" WHERE "Edat" = 7 AND "Escala" = 'TOTAL')"},
         "Els barems del servidor de l'equip no són complets: a la taula Gauss: falta la fila de "
         "l'edat 7 i l'escala TOTAL."},
        {"a column missing",
         {R"(ALTER TABLE "Centils" DROP COLUMN "Centil")"},
         "Els barems del servidor de l'equip no són complets: a la taula Centils hi falta la "
         "columna Centil.\nLa coordinació els ha de tornar a carregar amb tavex-barems."
             + close},
    };
    // Each on the norms as loaded; the column goes last, for good.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The norms are loaded afresh before each entry, so each entry's statements act on a
        // complete set.
        norms::replaceTeamNorms(*owner, norms::generateIllustrativeNorms());
        for (const QString &statement : c.statements)
            owner->executeOnServer(statement.toUtf8());
        boxes.shown.clear();
        answers = {login(Password)};
        {
            Aplicacio program(&keys);
            EXPECT_FALSE(program.start(paths));
            // A refused start leaves no cases connection behind.
            EXPECT_EQ(program.state().BDCasos, nullptr);
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_TRUE(boxes.shown[0].text.startsWith(c.said))
                << boxes.shown[0].text.toStdString();
            EXPECT_TRUE(boxes.shown[0].text.endsWith(close));
        }
    }
    EXPECT_TRUE(noDataFileTouched());
}

TEST_F(TeamStart, AMemberSeesTheNormsMarkedIllustrativeOrNotAsTheCoordinatorLoadedThem)
{
    for (const bool illustrative : {true, false}) {
        SCOPED_TRACE(illustrative);
        norms::NormTables tables = norms::generateIllustrativeNorms();
        tables.illustrative = illustrative;
        // The coordinator's illustrative flag is written with the norms, and a member's start must
        // read back the same value.
        norms::replaceTeamNorms(*owner, tables);
        answers = {login(Password)};
        Aplicacio program(&keys);
        ASSERT_TRUE(program.start(paths));
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(norms::hasIllustrativeMark(*program.state().BDBarems), illustrative);
    }
}

// `tavex --check` has nobody to type a login: libpq's own ways give it, or
// the check ends at once, saying how to give one.
TEST_F(TeamStart, ACheckRunLogsInOnlyAsAnyPostgreSQLClientDoes)
{
    // The settings are passed to the built program started as its own process; PGPASSFILE points
    // at a file that does not exist, so no password file supplies a login.
    ProgramSettings settings;
    settings.set = {{"TAVEX_SERVIDOR", setting},
                    {"XDG_CONFIG_HOME", temp.path("config")},
                    {"QT_QPA_PLATFORM", "offscreen"},
                    {"PGUSER", Member},
                    {"PGPASSFILE", temp.path("cap-pgpass")},
                    {"TAVEX_DATA_DIR", paths.dataFolder},
                    {"TAVEX_APP_DIR", paths.appFolder}};
    // With both password variables removed, the first run has only PGUSER and must stop, naming
    // PGPASSWORD as a way to give the password.
    settings.unset = {"PGPASSWORD", "TAVEX_DB_PASSWORD"};
    settings.timeoutMs = 60000;
    // The check run is allowed a minute before it counts as failed.
    const ProgramRun refused = runBuiltProgram("tavex", {"--check"}, settings);
    EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("demana un usuari i una contrasenya, i aquí no hi ha ningú "
                                     "que els pugui escriure"))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("PGPASSWORD")) << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains("Es demana")) << "no dialog: " << refused.err.toStdString();
    EXPECT_FALSE(refused.out.contains("Estat inicial: "));

    // Adding only the password is enough for the same check to log in and print its start state.
    settings.set.insert("PGPASSWORD", Password);
    const ProgramRun good = runBuiltProgram("tavex", {"--check"}, settings);
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();
    EXPECT_TRUE(good.out.contains("Estat inicial: ")) << good.out.toStdString();
    EXPECT_TRUE(noDataFileTouched());
}

} // namespace
