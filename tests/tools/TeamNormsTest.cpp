// tavex-barems loading the team's norms into its database on the server, as
// the coordinator runs it; what the program's scoring then reads there.
#include "base/database/Database.h"
#include "scoring/NormLookups.h"
#include "scoring/norms/IllustrativeNorms.h"
#include "scoring/norms/NormsCsv.h"
#include "scoring/norms/NormsDatabase.h"
#include "startup/TeamServer.h"
#include "support/BuiltProgram.h"
#include "support/PgCluster.h"
#include "support/TeamDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tavex;

namespace {

// Every norm row of the team's database in one text, by key, and the mark:
// what a load may change.
QString normsState(db::Database &database)
{
    // The four queries each aggregate a whole table into one string, ordered by the table's key,
    // so the same rows always give the same text however the server stores them. Predictors is
    // compared as whole rows cast to text, so every column counts and not just the keys. Each part
    // ends with '|', which keeps the four tables apart even when one of them is empty.
    QString state;
    for (
        const char *sql :
        {R"(SELECT string_agg(concat_ws(':', "Edat", "Escala", "Directa", "Centil"), ' ' ORDER BY "Edat", "Escala", "Directa") FROM "Centils")",
         R"(SELECT string_agg(concat_ws(':', "Edat", "Escala", "Mitjana", "Desvia"), ' ' ORDER BY "Edat", "Escala") FROM "Gauss")",
         R"(SELECT string_agg(t::text, ' ' ORDER BY t."Edat", t."Tipus") FROM "Predictors" t)",
         R"(SELECT string_agg("Nota", ' ') FROM "Illustratius")"})
        state += database.scalar(QString::fromUtf8(sql)).toString() + u'|';
    return state;
}

qint64 rowsOf(db::Database &database, const QString &table)
{
    // The table name is pasted in as a quoted identifier. The tests only pass the fixed names of
    // the norm tables.
    return database.scalar(QStringLiteral(R"(SELECT count(*) FROM "%1")").arg(table)).toLongLong();
}

// A team database set up by init, with a coordinator and a member logged in
// by name (the test cluster lets them in without a password), and the
// illustrative norms and a real-looking set of them as CSV folders.
class TeamNorms : public ::testing::Test {
protected:
    // Each test gets a database of its own from TAVEX_PG_DATABASE. Both setUpTeam calls run on it:
    // the first adds coord_barems with the coordinator role, the second adds membre_barems with
    // the default role.
    void SetUp() override
    {
        TAVEX_PG_DATABASE(info);
        conninfo = info;
        owner = db::Database::connect(conninfo);
        setUpTeam(*owner, {"coord_barems"}, team::CoordinatorRole);
        setUpTeam(*owner, {"membre_barems"});

        illustrative = norms::generateIllustrativeNorms();
        norms::writeNormsCsv(illustrative, temp.path("illustratius"));
        // The real set is the illustrative one with its flag cleared and every Gauss mean raised
        // by 1. A mean read back therefore shows which of the two loads is on the server.
        real = illustrative;
        real.illustrative = false;
        for (norms::GaussRow &row : real.gauss)
            row.mitjana += 1;
        norms::writeNormsCsv(real, temp.path("reals"));
    }
    // The built tavex-barems reaches the team database as the given user through TAVEX_SERVIDOR.
    // PGUSER and PGPASSWORD are removed, so the login comes only from the conninfo. The program's
    // configuration goes to a folder inside temp.
    ProgramRun load(const QString &user, const QStringList &arguments)
    {
        ProgramSettings settings;
        settings.set = {{"TAVEX_SERVIDOR", asTeamUser(conninfo, user)},
                        {"XDG_CONFIG_HOME", temp.path("config")}};
        settings.unset = {"PGUSER", "PGPASSWORD"};
        return runBuiltProgram("tavex-barems", arguments, settings);
    }

    TempDir temp;
    QString conninfo;
    std::unique_ptr<db::Database> owner;
    norms::NormTables illustrative, real;
};

} // namespace

TEST_F(TeamNorms, TheCoordinatorLoadsNormsThatScoreAsFromTheFile)
{
    const ProgramRun run = load("coord_barems", {temp.path("illustratius")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("S'han carregat els barems a la base de dades de l'equip"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("marcats com a il·lustratius")) << run.out.toStdString();

    // The same source written as a file, as the program reads it there.
    norms::writeNormsDatabase(illustrative, temp.path("Barems.mdb"));
    db::OpenOptions options;
    options.exclusive = false;
    auto file = db::Database::open(temp.path("Barems.mdb"), options);
    // The member's connection swaps user=postgres for membre_barems, so the lookups run with a
    // member's rights, as the program's scoring does.
    auto member =
        db::Database::connect(QString(conninfo).replace("user=postgres", "user=membre_barems"));

    // Keys cover every norm age and every scale, with direct scores from 0 up to one past the
    // scale's largest. The check after the lookup then requires that none of these keys be missing
    // on the server.
    std::vector<scoring::CentilKey> keys;
    for (int age : norms::NormAges)
        for (const norms::ScaleCode &scale : norms::Scales)
            for (int direct = 0; direct <= scale.largestDirect + 1; ++direct)
                keys.push_back({age, scale.index, direct});
    const auto fromServer = scoring::lookUpCentils(*member, keys);
    EXPECT_EQ(fromServer, scoring::lookUpCentils(*file, keys));
    EXPECT_EQ(std::count(fromServer.begin(), fromServer.end(), std::nullopt), 0);
    for (int age : norms::NormAges) {
        SCOPED_TRACE(age);
        const auto serverGauss = scoring::gaussAt(*member, age);
        const auto fileGauss = scoring::gaussAt(*file, age);
        for (const norms::ScaleCode &scale : norms::Scales) {
            EXPECT_EQ(serverGauss[std::size_t(scale.index)].mitjana,
                      fileGauss[std::size_t(scale.index)].mitjana);
            EXPECT_EQ(serverGauss[std::size_t(scale.index)].desvia,
                      fileGauss[std::size_t(scale.index)].desvia);
        }
    }
    // Predictors are read for every age from FirstNormAge to LastNormAge. The ASSERT then needs a
    // row for every type at each of those ages, in both the server and the file.
    for (int age = norms::FirstNormAge; age <= norms::LastNormAge; ++age) {
        SCOPED_TRACE(age);
        const auto serverRows = scoring::readPredictors(*member, age);
        const auto fileRows = scoring::readPredictors(*file, age);
        for (const norms::TypeCode &type : norms::Types) {
            const auto &s = serverRows[std::size_t(type.index)];
            const auto &f = fileRows[std::size_t(type.index)];
            ASSERT_TRUE(s && f);
            EXPECT_EQ(s->constant, f->constant);
            EXPECT_EQ(s->coefficients, f->coefficients);
            EXPECT_EQ(s->refPositiva, f->refPositiva);
            EXPECT_EQ(s->refNegativa, f->refNegativa);
            EXPECT_EQ(s->errorPrediccio, f->errorPrediccio);
        }
    }
    EXPECT_TRUE(norms::hasIllustrativeMark(*member));
}

TEST_F(TeamNorms, LoadingAgainReplacesTheRowsAndTheMark)
{
    ASSERT_EQ(load("coord_barems", {temp.path("illustratius")}).exitCode, 0);
    const ProgramRun second = load("coord_barems", {temp.path("reals")});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    // After the real norms are loaded, the report must not mention illustrative norms, and the
    // mark must be gone.
    EXPECT_FALSE(second.out.contains("il·lustratius"));
    EXPECT_EQ(rowsOf(*owner, "Centils"), qint64(real.centils.size()));
    EXPECT_EQ(rowsOf(*owner, "Gauss"), qint64(real.gauss.size()));
    EXPECT_EQ(rowsOf(*owner, "Predictors"), qint64(real.predictors.size()));
    EXPECT_FALSE(norms::hasIllustrativeMark(*owner));
    // Only the age-12 HM row is checked here. Its mean as read back must be the real set's, which
    // is one more than the illustrative mean.
    for (const norms::GaussRow &row : real.gauss) {
        if (row.edat == 12 && row.escala == norms::scaleCodeText(norms::scale::HM)) {
            EXPECT_EQ(scoring::gaussOf(*owner, 12, norms::scale::HM).mitjana, row.mitjana);
        }
    }

    // Loading the illustrative norms again sets the mark once more. Illustratius must then hold
    // exactly one row, not one per load.
    ASSERT_EQ(load("coord_barems", {temp.path("illustratius")}).exitCode, 0);
    EXPECT_TRUE(norms::hasIllustrativeMark(*owner));
    EXPECT_EQ(rowsOf(*owner, "Illustratius"), 1);
    EXPECT_EQ(rowsOf(*owner, "Centils"), qint64(illustrative.centils.size()));
}

TEST_F(TeamNorms, ARefusedLoadChangesNothingOnTheServer)
{
    ASSERT_EQ(load("coord_barems", {temp.path("reals")}).exitCode, 0);
    const QString before = normsState(*owner);

    // A broken rule in the source: nothing reaches the server.
    QByteArray centils = temp.read("illustratius/Centils.csv");
    // The file's second line is appended again, so one row appears twice and the source breaks a
    // rule before anything is sent.
    centils += centils.split('\n').value(1) + '\n'; // a row twice
    temp.write("trencats/Centils.csv", centils);
    temp.write("trencats/Gauss.csv", temp.read("illustratius/Gauss.csv"));
    temp.write("trencats/Predictors.csv", temp.read("illustratius/Predictors.csv"));
    // A member has no right to; the server itself fails half-way.
    owner->executeOnServer(
        R"(ALTER TABLE "Predictors" ADD CONSTRAINT "NomesFins15" CHECK ("Edat" < 16) NOT VALID)");
    // The NOT VALID check leaves the rows already loaded alone but refuses any new Predictors row
    // with Edat 16 or more. That lets the third case fail only after earlier tables were written.
    // For every case, normsState must match the state before, so those writes must not remain.
    const struct {
        const char *name;
        const char *user;
        QString source;
        QString said;
    } cases[] = {
        {"a broken CSV", "coord_barems", temp.path("trencats"), "Centils.csv"},
        {"a member", "membre_barems", temp.path("illustratius"),
         "Només la coordinació de l'equip pot carregar els barems al servidor: l'usuari "
         "membre_barems no en té permís."},
        {"a failure after the first tables", "coord_barems", temp.path("illustratius"),
         "No s'han pogut carregar els barems al servidor de l'equip"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = load(c.user, {c.source});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
        EXPECT_TRUE(run.err.trimmed().endsWith("No s'ha canviat res al servidor."))
            << run.err.toStdString();
        EXPECT_EQ(normsState(*owner), before);
    }
}

// With no server configured, a single argument lacks the output file. The run exits 2 with the
// usage text and writes no Barems.mdb.
TEST_F(TeamNorms, OneArgumentWithoutAServerAsksForTheOutputFile)
{
    ProgramSettings settings;
    settings.set = {{"XDG_CONFIG_HOME", temp.path("config")}};
    settings.unset = {"TAVEX_SERVIDOR"};
    const ProgramRun run = runBuiltProgram("tavex-barems", {temp.path("reals")}, settings);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.startsWith("Falta el fitxer de sortida")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Ús: tavex-barems")) << run.err.toStdString();
    EXPECT_FALSE(temp.exists("Barems.mdb"));
}

// A team database set up before the mark and the pseudonyms' secret had
// tables of their own gets them, with their rights, from init; then init
// finds nothing more to do.
TEST_F(TeamNorms, InitAddsTheLaterTablesToATeamDatabaseSetUpWithoutThem)
{
    const struct {
        QStringList dropped;
        QString told;
    } rows[] = {
        {{"Illustratius"}, "S'han creat la taula Illustratius, amb els drets de cada rol."},
        {{"Illustratius", "Pseudonims"},
         "S'han creat les taules Illustratius i Pseudonims, amb els drets de cada rol."},
    };
    // The second row drops Illustratius again after the first row's init recreated it, so each row
    // starts from its own missing tables.
    for (const auto &row : rows) {
        for (const QString &table : row.dropped)
            owner->executeOnServer("DROP TABLE \"" + table.toUtf8() + '"');
        const team::Outcome added = team::initTeamDatabase(*owner);
        EXPECT_TRUE(added.ok);
        EXPECT_TRUE(added.changed);
        EXPECT_EQ(added.text, row.told);
        for (const QString &table : row.dropped)
            EXPECT_TRUE(owner->hasTable(table)) << table.toStdString();
        // A second init right after the repair must report no change, which shows the recreated
        // tables match what init expects.
        const team::Outcome again = team::initTeamDatabase(*owner);
        EXPECT_FALSE(again.changed) << again.text.toStdString();
    }

    // The load after the repairs shows that the recreated Illustratius accepts the coordinator's
    // mark.
    const ProgramRun run = load("coord_barems", {temp.path("illustratius")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(norms::hasIllustrativeMark(*owner));
}
