// The team's database on the server: its schema, change log and roles, and
// tavex-servidor as IT runs it.
#include "startup/TeamServer.h"
#include "base/database/Cursor.h"
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseNumbering.h"
#include "reports/Pseudonyms.h"
#include "support/BuiltProgram.h"
#include "support/PgCluster.h"
#include "support/TeamDatabase.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <optional>

using namespace tavex;

namespace {

// The relations of the database, their rights and the server's roles of
// the team: what init may change.
QString catalogState(db::Database &database)
{
    // Each relation in the public schema is listed with its access list, or '-' when it has none,
    // ordered by name. The names of every role starting with "tavex", case-insensitively, follow
    // with no separator. Roles belong to the whole cluster, so any such role made elsewhere shows
    // up here too.
    return database
               .scalar("SELECT string_agg(c.relname || ':' || coalesce(c.relacl::text, '-'), ' ' "
                       "ORDER BY c.relname) FROM pg_catalog.pg_class c "
                       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE n.nspname = 'public'")
               .toString()
           + database
                 .scalar(
                     "SELECT string_agg(rolname, ' ' ORDER BY rolname) FROM pg_catalog.pg_roles "
                     "WHERE rolname ILIKE 'tavex%'")
                 .toString();
}

// A database set up by init, its owner's connection and the login of each
// role made for the test (roles belong to the whole cluster: each test
// names its own).
class TeamDatabase : public ::testing::Test {
protected:
    // Every test gets a fresh database set up for the team with no logins yet. Each test adds the
    // logins it needs with login().
    void SetUp() override
    {
        TAVEX_PG_DATABASE(info);
        conninfo = info;
        owner = db::Database::connect(conninfo);
        setUpTeam(*owner, {});
    }
    // Each test names its own logins: each must be new.
    std::unique_ptr<db::Database> login(const QString &user, const QString &role)
    {
        // A failed addTeamLogin is only an EXPECT, so the connection is still attempted and fails
        // on its own.
        const team::Outcome added = team::addTeamLogin(*owner, user, "contrasenya", role);
        EXPECT_TRUE(added.ok) << added.text.toStdString();
        return db::Database::connect(asTeamUser(conninfo, user));
    }
    // The change log as the owner reads it: user, what, columns, one row each.
    QStringList changes(qint64 referencia)
    {
        // Each row is written as "user change columns". For INSERT and DELETE the columns are
        // empty, so the entry ends in a space, as in "marta_log INSERT ".
        auto rows = owner->openCursor("SELECT \"Usuari\", \"Canvi\", \"Columnes\" FROM \"Canvis\" "
                                      "WHERE \"Referència\" = ? ORDER BY \"Id\"",
                                      {referencia});
        QStringList out;
        while (rows->next())
            out << rows->value(0).toString() + u' ' + rows->value(1).toString() + u' '
                       + rows->value(2).toString();
        return out;
    }

    QString conninfo;
    std::unique_ptr<db::Database> owner;
};

// How the server answers a statement: nothing when it runs it.
using Answer = std::optional<db::ErrorKind>;
// Allowed is the empty optional and Refused is exactly NoRight. refusalOf returns the kind of any
// DbError and Allowed when the statement runs. Any other exception passes straight through.
const Answer Allowed;
const Answer Refused = db::ErrorKind::NoRight;

Answer refusalOf(db::Database &database, const QString &sql)
{
    try {
        database.execute(sql);
    } catch (const db::DbError &error) {
        return error.kind();
    }
    return Allowed;
}

} // namespace

TEST(TeamInit, MakesTheSchemaOnceAndChangesNothingTheSecondTime)
{
    TAVEX_PG_DATABASE(conninfo);
    auto database = db::Database::connect(conninfo);
    const team::Outcome first = team::initTeamDatabase(*database);
    ASSERT_TRUE(first.ok) << first.text.toStdString();
    EXPECT_TRUE(first.changed);
    EXPECT_TRUE(first.text.contains("Alumne, Canvis, Centils, Gauss, Predictors"))
        << first.text.toStdString();
    // Alumne must carry exactly two triggers that the user can see. Triggers the server adds
    // itself for constraints are left out.
    EXPECT_EQ(database
                  ->scalar("SELECT count(*) FROM pg_catalog.pg_trigger "
                           "WHERE tgrelid = 'public.\"Alumne\"'::regclass AND NOT tgisinternal")
                  .toInt(),
              2);
    // The server's table has the two columns more, after the file's.
    EXPECT_EQ(database->openQuery("SELECT * FROM \"Alumne\"")->fieldCount(),
              alumne::ServerColumnCount);

    // Init is run a second time only after the catalog snapshot, so any change to relations,
    // rights or roles would show up as a difference.
    const QString before = catalogState(*database);
    const team::Outcome second = team::initTeamDatabase(*database);
    EXPECT_TRUE(second.ok);
    EXPECT_FALSE(second.changed);
    EXPECT_EQ(second.text,
              "La base de dades ja està preparada per a l'equip. No s'ha canviat res.");
    EXPECT_EQ(catalogState(*database), before);
}

TEST(TeamInit, RefusesADatabaseThatHoldsSomethingElseNamingItAndChangesNothing)
{
    // Each case gets its own database. Tables of another program are named with their schema when
    // it is not public, and sorted. A view counts as another table. A partial team schema gets a
    // different message, which names the team tables that are missing.
    const struct {
        const char *name;
        QStringList statements;
        QString said;
    } cases[] = {
        {"another program's tables",
         {"CREATE TABLE factures (id integer)", "CREATE SCHEMA compta",
          "CREATE TABLE compta.saldo (id integer)"},
         "La base de dades ja té altres taules: compta.saldo, factures. tavex-servidor init només "
         "prepara una base de dades buida. No s'ha canviat res."},
        {"a team table beside one of another",
         {R"(CREATE TABLE "Canvis" (id integer))", "CREATE VIEW vista AS SELECT 1 AS u"},
         "La base de dades ja té altres taules: vista. tavex-servidor init només prepara una base "
         "de dades buida. No s'ha canviat res."},
        {"part of the team's tables",
         {R"(CREATE TABLE "Alumne" (id integer))"},
         "La base de dades té només una part de les taules de l'equip (hi falten: Canvis, "
         "Centils, Gauss, Predictors). No s'ha canviat res."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TAVEX_PG_DATABASE(conninfo);
        auto database = db::Database::connect(conninfo);
        for (const QString &statement : c.statements)
            database->executeOnServer(statement.toUtf8());
        const QString before = catalogState(*database);
        const team::Outcome outcome = team::initTeamDatabase(*database);
        EXPECT_FALSE(outcome.ok);
        EXPECT_FALSE(outcome.changed);
        EXPECT_EQ(outcome.text, c.said);
        EXPECT_EQ(catalogState(*database), before);
    }
}

TEST_F(TeamDatabase, EveryChangeOfACaseLeavesOneLogRowWithItsMemberAndColumns)
{
    auto marta = login("marta_log", team::MemberRole);
    marta->execute("INSERT INTO \"Alumne\" (\"EAP\", \"Inicials\", \"AnyNaix\") VALUES (?, ?, ?)",
                   {"T01", "Marta Pi", 2012});
    // The member's insert does not return the number, so the owner reads the highest Referència,
    // which is the case just made.
    const qint64 referencia =
        owner->scalar("SELECT max(\"Referència\") FROM \"Alumne\"").toLongLong();
    EXPECT_EQ(changes(referencia), QStringList{"marta_log INSERT "});

    // The client may leave Versio and DesatPer as they were, or write them:
    // the server stamps both.
    marta->execute("UPDATE \"Alumne\" SET \"Inicials\" = ?, \"Edat\" = ? WHERE \"Referència\" = ?",
                   {"Marta Pi Puig", 14, referencia});
    // This update writes DesatPer and Versio itself, yet the server keeps its own stamps. After
    // the insert and two updates, Versio is 3 and DesatPer is the member's login. The log lists
    // only AnyNaix for this update.
    marta->execute("UPDATE \"Alumne\" SET \"AnyNaix\" = ?, \"DesatPer\" = ?, \"Versio\" = ? WHERE "
                   "\"Referència\" = ?",
                   {2011, "algú altre", 1, referencia});
    auto row = owner->openQuery(
        "SELECT \"Versio\", \"DesatPer\" FROM \"Alumne\" WHERE \"Referència\" = ?", {referencia});
    EXPECT_EQ(row->field(0).toLongLong(), 3);
    EXPECT_EQ(row->field(1).toString(), "marta_log");

    marta->execute("DELETE FROM \"Alumne\" WHERE \"Referència\" = ?", {referencia});
    EXPECT_EQ(changes(referencia),
              (QStringList{"marta_log INSERT ", "marta_log UPDATE Inicials, Edat",
                           "marta_log UPDATE AnyNaix", "marta_log DELETE "}));
    // An update that finds no row (a stale version) logs nothing.
    marta->execute("UPDATE \"Alumne\" SET \"Inicials\" = ? WHERE \"Referència\" = ?",
                   {"X", referencia});
    // The update matched no row, so no trigger fired and the log still holds four rows.
    EXPECT_EQ(changes(referencia).size(), 4);
    // The server's clock, the moment of each change.
    EXPECT_EQ(owner
                  ->scalar("SELECT count(*) FROM \"Canvis\" WHERE \"Moment\" > now() - interval '1 "
                           "minute' AND \"Moment\" <= now()")
                  .toInt(),
              4);
}

TEST_F(TeamDatabase, EachRoleHasItsRightsAndNoMore)
{
    auto jordi = login("jordi_rights", team::MemberRole);
    auto laia = login("laia_rights", team::CoordinatorRole);
    // The owner's insert gives the UPDATE cases a row to change. It is also the first of the three
    // log rows counted at the end.
    owner->execute("INSERT INTO \"Alumne\" (\"EAP\", \"Inicials\") VALUES ('T01', 'Cas')");
    const struct {
        const char *sql;
        Answer member;
        Answer coordinator;
    } cases[] = {
        {R"(SELECT count(*) FROM "Alumne")", Allowed, Allowed},
        {R"(UPDATE "Alumne" SET "Edat" = 12)", Allowed, Allowed},
        {R"(SELECT count(*) FROM "Centils")", Allowed, Allowed},
        {R"(SELECT count(*) FROM "Canvis")", Refused, Allowed},
        {R"(INSERT INTO "Canvis" ("Usuari", "Moment", "Referència", "Canvi") )"
         R"(VALUES ('x', now(), 1, 'DELETE'))",
         Refused, Refused},
        {R"(DELETE FROM "Canvis")", Refused, Refused},
        {R"(UPDATE "Canvis" SET "Usuari" = 'x')", Refused, Refused},
        {R"(TRUNCATE "Canvis")", Refused, Refused},
        {R"(INSERT INTO "Centils" ("Edat", "Escala", "Directa", "Centil") VALUES (12, 'A', 3, 50))",
         Refused, Allowed},
        {R"(DELETE FROM "Gauss")", Refused, Allowed},
        {R"(DELETE FROM "Predictors")", Refused, Allowed},
        // Only the owner who set the database up may take the log away.
        {R"(DROP TABLE "Canvis")", Refused, Refused},
        {R"(ALTER TABLE "Alumne" DISABLE TRIGGER "AlumneCanvis")", Refused, Refused},
        {R"(DROP TRIGGER "AlumneCanvis" ON "Alumne")", Refused, Refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(refusalOf(*jordi, c.sql), c.member);
        EXPECT_EQ(refusalOf(*laia, c.sql), c.coordinator);
    }
    // One row comes from the owner's insert, and one from each of the two allowed UPDATE
    // statements, by the member and by the coordinator. Refused statements add nothing.
    EXPECT_EQ(owner->scalar("SELECT count(*) FROM \"Canvis\"").toInt(),
              3); // one insert, two updates
}

TEST_F(TeamDatabase, AUserNameTravelsAsOneNameWhateverItHolds)
{
    const QString strange = R"(o'neil "x"; DROP TABLE "Alumne"; --)";
    auto member = login(strange, team::MemberRole);
    // session_user must equal the whole string. The quotes, semicolons and comment marks stayed
    // part of one role name and were not run as SQL.
    EXPECT_EQ(member->scalar("SELECT session_user").toString(), strange);
    member->execute("INSERT INTO \"Alumne\" (\"EAP\", \"Inicials\") VALUES ('T02', 'Cas')");
    EXPECT_EQ(owner->scalar("SELECT \"DesatPer\" FROM \"Alumne\"").toString(), strange);
    EXPECT_EQ(
        owner->scalar("SELECT pg_has_role(?, 'tavex_membre', 'member')::int", {strange}).toInt(),
        1);

    // The three refusals cover a name that is already taken (the strange one, just created), an
    // empty name, and 64 one-byte characters, one more than the 63 bytes the server allows.
    const struct {
        QString user;
        QString said;
    } refused[] = {
        {strange, QStringLiteral("L'usuari «%1» ja existeix al servidor. No s'ha canviat res.")
                      .arg(strange)},
        {"", "Cal un nom d'usuari. No s'ha canviat res."},
        {QString(64, u'a'), QStringLiteral("El nom d'usuari «%1» és massa llarg: el servidor en "
                                           "admet 63 bytes. No s'ha canviat res.")
                                .arg(QString(64, u'a'))},
    };
    for (const auto &c : refused) {
        const team::Outcome outcome = team::addTeamLogin(*owner, c.user, "clau", team::MemberRole);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.text, c.said);
    }
}

TEST_F(TeamDatabase, NoMemberTouchesTheNumberingOfCasesNorThePseudonymSecret)
{
    auto jordi = login("jordi_numbers", team::MemberRole);
    auto laia = login("laia_numbers", team::CoordinatorRole);
    // A null QVariant lets the server choose the number. RETURNING reports the number the server
    // actually kept, which can differ from the one sent.
    const auto newCase = [](db::Database &by, const QVariant &number) {
        return by
            .scalar(R"(INSERT INTO "Alumne" ("Referència", "EAP", "Inicials") )"
                    R"(VALUES (?, 'T01', ?) RETURNING "Referència")",
                    {number, "Cas " + number.toString()})
            .toLongLong();
    };
    // Deleting the second case leaves its number free but already given, which the sends below
    // must never get back.
    const qint64 first = newCase(*owner, QVariant());
    const qint64 deleted = newCase(*owner, QVariant());
    owner->execute(R"(DELETE FROM "Alumne" WHERE "Referència" = ?)", {deleted});

    const char *sequence = R"(pg_get_serial_sequence('"Alumne"', 'Referència'))";
    // Every statement must fail for both roles. Any kind of error counts, not only NoRight.
    const QString refused[] = {
        QStringLiteral("SELECT setval(%1, 10)").arg(sequence),
        QStringLiteral("SELECT setval(%1, 1, false)").arg(sequence),
        QStringLiteral("SELECT nextval(%1)").arg(sequence),
        QStringLiteral("SELECT pg_sequence_last_value(%1::regclass)").arg(sequence),
        R"(ALTER SEQUENCE "Alumne_Referència_seq" RESTART WITH 1)",
        R"(ALTER TABLE "Alumne" ALTER COLUMN "Referència" RESTART WITH 1)",
        R"(INSERT INTO "Pseudonims" ("Clau") VALUES ('\x01'))",
        R"(UPDATE "Pseudonims" SET "Clau" = '\x01')",
        R"(DELETE FROM "Pseudonims")",
        R"(TRUNCATE "Pseudonims")",
    };
    for (const QString &sql : refused) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_TRUE(refusalOf(*jordi, sql).has_value());
        EXPECT_TRUE(refusalOf(*laia, sql).has_value());
    }

    // A number sent with a new case, or a case's number changed by a save,
    // has no effect: a deleted number is never given again. A member's
    // import keeps only a number the server never gave, not too far on; a
    // coordinator's import any free number. Neither moves the sequence
    // until the import asks, before it commits.
    qint64 last = deleted;
    // never is far past any number given so far but within reach. tooFar is twice NeverGivenReach,
    // beyond what a member's import may place.
    const qint64 never = deleted + 100, tooFar = 2 * numbering::NeverGivenReach;
    // Only two sends keep their number: a member's import of a number never given and within
    // reach, and a coordinator's import of a free number. Every other send gets the next number
    // from the sequence. For example, the first send gets deleted + 1, and never + 2 is not kept
    // because it is sent without importing.
    const struct {
        db::Database *by;
        bool importing;
        qint64 sent;
        bool kept;
    } sends[] = {
        {jordi.get(), false, deleted, false}, {jordi.get(), false, first, false},
        {jordi.get(), false, never, false},   {laia.get(), false, deleted, false},
        {jordi.get(), true, deleted, false},  {jordi.get(), true, first, false},
        {jordi.get(), true, tooFar, false},   {jordi.get(), true, never, true},
        {jordi.get(), true, never + 1, true}, {jordi.get(), false, never + 2, false},
        {laia.get(), true, deleted, true},
    };
    for (const auto &send : sends) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(send.by == jordi.get() ? "member" : "coordinator")
                         .arg(send.importing ? "importing" : "saving")
                         .arg(send.sent)
                         .toStdString());
        // set_config with false sets tavex.importa for the whole session, not just the
        // transaction. The empty string means no import.
        send.by->execute("SELECT set_config('tavex.importa', ?, false)",
                         {send.importing ? "1" : ""});
        EXPECT_EQ(newCase(*send.by, send.sent), send.kept ? send.sent : ++last);
    }
    // Both sessions are switched off import before the updates below, so those run as ordinary
    // saves.
    jordi->execute("SELECT set_config('tavex.importa', '', false)");
    laia->execute("SELECT set_config('tavex.importa', '', false)");
    // Changing a case's number through an update has no effect for either role: the row keeps the
    // number first.
    for (db::Database *member : {jordi.get(), laia.get()}) {
        member->execute(R"(UPDATE "Alumne" SET "Referència" = ? WHERE "Referència" = ?)",
                        {never + 50, first});
        EXPECT_EQ(owner->scalar(R"(SELECT count(*) FROM "Alumne" WHERE "Referència" = ?)", {first}),
                  1);
    }
    // New cases save as the program saves them, numbered on, past the
    // numbers an import placed ahead of the sequence.
    owner->execute(R"(SELECT setval(pg_get_serial_sequence('"Alumne"', 'Referència'), ?))",
                   {never - 1});
    // The sequence stands at never - 1, but never and never + 1 were already kept by imports. The
    // two saves must therefore get never + 2 and never + 3.
    last = never + 1;
    for (db::Database *member : {jordi.get(), laia.get()}) {
        auto list = member->openRecordset("Alumne");
        list->addNew();
        list->setField(alumne::Inicials, "Desat");
        list->update();
        EXPECT_EQ(list->lastModified(), ++last);
    }
    // An import moves the numbering on after its cases before it commits.
    jordi->execute("SELECT set_config('tavex.importa', '1', false)");
    EXPECT_EQ(newCase(*jordi, never + 10), never + 10);
    jordi->execute("SELECT set_config('tavex.importa', '', false)");
    // Import is switched off before tavex_numera_despres is called. That call moves the sequence
    // past never + 10, so the next case gets never + 11.
    jordi->execute(R"(SELECT "tavex_numera_despres"())");
    EXPECT_EQ(newCase(*jordi, QVariant()), never + 11);

    // The secret is the server's: made once, of the right kind, the same for all.
    const QByteArray secret = reports::ensurePseudonymSecret(*jordi);
    // The secret is 32 bytes. Asking again as the coordinator returns the same value rather than
    // making a new one.
    EXPECT_EQ(secret.size(), 32);
    EXPECT_EQ(reports::ensurePseudonymSecret(*laia), secret);
    EXPECT_EQ(reports::readPseudonymSecret(*jordi), secret);
}

TEST(TeamInit, BringsTheRightsAndFunctionsOfAnEarlierSetUpUpToDateAndSaysSo)
{
    TAVEX_PG_DATABASE(conninfo);
    auto owner = db::Database::connect(conninfo);
    setUpTeam(*owner, {});
    // What an earlier version left: members' rights on the numbering and the
    // secret, a trigger function without the numbering, no deletion function.
    const QString earlier[] = {
        R"(DO 'BEGIN EXECUTE format(''GRANT SELECT, UPDATE ON SEQUENCE %s TO tavex_membre'', )"
        R"(pg_get_serial_sequence(''"Alumne"'', ''Referència'')); END')",
        R"(GRANT INSERT ON "Pseudonims" TO tavex_membre)",
        R"(DROP FUNCTION "tavex_esborrat"(bigint))",
        R"(CREATE OR REPLACE FUNCTION "tavex_canvi"() RETURNS trigger LANGUAGE plpgsql )"
        R"(SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS 'BEGIN RETURN NEW; END')",
    };
    for (const QString &statement : earlier)
        owner->execute(statement);

    // One init reports all four repairs in a fixed order. It then leaves members without any right
    // on the sequence and without INSERT on Pseudonims.
    const team::Outcome upgraded = team::initTeamDatabase(*owner);
    ASSERT_TRUE(upgraded.ok) << upgraded.text.toStdString();
    EXPECT_TRUE(upgraded.changed);
    EXPECT_EQ(upgraded.text.toStdString(),
              "S'han posat al dia els drets sobre la numeració dels casos, la funció "
              "tavex_canvi, la funció tavex_esborrat i els drets sobre Pseudonims.");
    EXPECT_EQ(owner
                  ->scalar(R"(SELECT has_sequence_privilege('tavex_membre', )"
                           R"(pg_get_serial_sequence('"Alumne"', 'Referència'), 'SELECT, UPDATE, )"
                           R"(USAGE')::int)")
                  .toInt(),
              0);
    EXPECT_EQ(
        owner
            ->scalar(R"(SELECT has_table_privilege('tavex_membre', '"Pseudonims"', 'INSERT')::int)")
            .toInt(),
        0);

    // Once repaired, a further init must find nothing more to change.
    const team::Outcome again = team::initTeamDatabase(*owner);
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(again.text.toStdString(),
              "La base de dades ja està preparada per a l'equip. No s'ha canviat res.");
}

// tavex-servidor as IT runs it: the connection from TAVEX_SERVIDOR, the new
// password from TAVEX_NEW_PASSWORD.
TEST(TeamServerTool, SetsUpTheDatabaseAndAddsLoginsWithoutShowingThePassword)
{
    TAVEX_PG_DATABASE(conninfo);
    TempDir config;
    ProgramSettings settings;
    settings.set = {{"TAVEX_SERVIDOR", conninfo}, {"XDG_CONFIG_HOME", config.path()}};
    // TAVEX_NEW_PASSWORD is removed from the environment for init and set only before the login
    // commands.
    settings.unset = {"TAVEX_NEW_PASSWORD"};
    const ProgramRun first = runBuiltProgram("tavex-servidor", {"init"}, settings);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains("S'han creat les taules de l'equip")) << first.out.toStdString();
    const ProgramRun second = runBuiltProgram("tavex-servidor", {"init"}, settings);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.out.contains("ja està preparada per a l'equip. No s'ha canviat res."))
        << second.out.toStdString();

    const QString password = "Secret-de-l'Eulàlia 42";
    settings.set.insert("TAVEX_NEW_PASSWORD", password);
    const struct {
        const char *command;
        const char *user;
        const char *role;
    } logins[] = {{"membre", "eulalia_tool", "tavex_membre"},
                  {"coordinador", "pau_tool", "tavex_coordinador"}};
    auto database = db::Database::connect(conninfo);
    for (const auto &c : logins) {
        SCOPED_TRACE(c.command);
        const ProgramRun run = runBuiltProgram("tavex-servidor", {c.command, c.user}, settings);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The creation message is expected on the second line of standard output. value gives an
        // empty string if there is no such line, so the check then simply fails.
        EXPECT_EQ(run.out.split(u'\n').value(1),
                  QStringLiteral("S'ha creat l'usuari «%1», amb el rol %2.").arg(c.user, c.role));
        // No part of the password may appear in anything the tool prints. The server keeps only a
        // SCRAM-SHA-256 verifier for the new role.
        EXPECT_FALSE((run.out + run.err).contains("Secret"));
        EXPECT_EQ(
            database->scalar("SELECT pg_has_role(?, ?, 'member')::int", {c.user, c.role}).toInt(),
            1);
        // Only the hash reached the server.
        const QString stored =
            database
                ->scalar("SELECT rolpassword FROM pg_catalog.pg_authid WHERE rolname = ?", {c.user})
                .toString();
        EXPECT_TRUE(stored.startsWith("SCRAM-SHA-256$")) << stored.toStdString();
        EXPECT_FALSE(stored.contains("Secret"));
    }
    // Adding the same login again fails with exit 1 and names the login that already exists.
    const ProgramRun again =
        runBuiltProgram("tavex-servidor", {"membre", "eulalia_tool"}, settings);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("L'usuari «eulalia_tool» ja existeix al servidor."));
}

// The tool on a terminal of its own (script(1) gives it one), answered
// after each question as a person types.
ProgramRun typeAnswers(const QString &conninfo, const QStringList &command,
                       const QStringList &answers)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TAVEX_SERVIDOR", conninfo);
    environment.remove("TAVEX_NEW_PASSWORD");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // script runs the tool on a terminal of its own. -q keeps script quiet, -e passes on the
    // tool's exit code, and /dev/null drops the typescript. The command is joined with spaces and
    // not quoted, so no argument may contain a space.
    process.start("script",
                  {"-qec", QStringLiteral(TAVEX_BIN_DIR "/tavex-servidor ") + command.join(' '),
                   "/dev/null"});
    QByteArray seen;
    const QStringList prompts{"Contrasenya nova: ", "Repetiu la contrasenya nova: "};
    // Each answer is written only once its prompt has been seen, waiting up to ten seconds for
    // each read. If the prompt never comes, the wait ends and the answer is written anyway.
    for (int i = 0; i < answers.size(); ++i) {
        while (!seen.contains(prompts[i].toUtf8()) && process.waitForReadyRead(10000))
            seen += process.readAll();
        process.write(answers[i].toUtf8() + '\n');
    }
    process.closeWriteChannel();
    process.waitForFinished(30000);
    seen += process.readAll();
    // A crash gives -1. Standard output and standard error are merged into out, and err stays
    // empty.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(seen),
            {}};
}

TEST(TeamServerTool, AsksTheNewPasswordTwiceWithoutEcho)
{
    if (QStandardPaths::findExecutable("script").isEmpty())
        GTEST_SKIP() << "script(1) from util-linux is not installed";
    TAVEX_PG_DATABASE(conninfo);
    auto database = db::Database::connect(conninfo);
    ASSERT_TRUE(team::initTeamDatabase(*database).ok);

    const ProgramRun differ =
        typeAnswers(conninfo, {"membre", "nuria_tty"}, {"primera-clau", "segona-clau"});
    // Mismatched answers exit 2 and no role is created. Neither typed password appears in the
    // output, so the terminal did not echo them.
    EXPECT_EQ(differ.exitCode, 2);
    EXPECT_TRUE(differ.out.contains("Les dues contrasenyes no coincideixen. No s'ha canviat res."))
        << differ.out.toStdString();
    EXPECT_FALSE(differ.out.contains("clau")) << differ.out.toStdString();
    EXPECT_EQ(
        database->scalar("SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = 'nuria_tty'")
            .toInt(),
        0);

    // The same login name can be used again because the mismatched attempt created nothing.
    const ProgramRun same =
        typeAnswers(conninfo, {"coordinador", "nuria_tty"}, {"la-mateixa-clau", "la-mateixa-clau"});
    EXPECT_EQ(same.exitCode, 0) << same.out.toStdString();
    EXPECT_TRUE(same.out.contains("S'ha creat l'usuari «nuria_tty», amb el rol tavex_coordinador."))
        << same.out.toStdString();
    EXPECT_FALSE(same.out.contains("mateixa")) << same.out.toStdString();
    EXPECT_EQ(
        database->scalar("SELECT pg_has_role('nuria_tty', 'tavex_coordinador', 'member')::int")
            .toInt(),
        1);
}

TEST(TeamServerTool, RefusesTheFileBackEndAndWhatItDoesNotKnow)
{
    TempDir config;
    ProgramSettings settings;
    settings.set = {{"XDG_CONFIG_HOME", config.path()}, {"TAVEX_NEW_PASSWORD", "x"}};
    settings.unset = {"TAVEX_SERVIDOR"};
    const struct {
        QStringList arguments;
        int exitCode;
        QString said;
    } cases[] = {
        {{"init"}, 1, "No hi ha cap servidor configurat"},
        {{"membre", "anna"}, 1, "No hi ha cap servidor configurat"},
        {{}, 2, "Ús: tavex-servidor [--usuari <nom>] init"},
        {{"membre"}, 2, "Ús: tavex-servidor [--usuari <nom>] init"},
        {{"membre", "--anna"}, 2, "Ús: tavex-servidor [--usuari <nom>] init"},
        {{"init", "--tot"}, 2, "Ús: tavex-servidor [--usuari <nom>] init"},
        {{"esborra"}, 2, "Ús: tavex-servidor [--usuari <nom>] init"},
    };
    // With no server configured, known commands exit 1 with that message. Missing, unknown or
    // misplaced arguments exit 2 with the usage text on standard error.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun run = runBuiltProgram("tavex-servidor", c.arguments, settings);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
    }
    // --help prints the same usage text on standard output and exits 0.
    const ProgramRun help = runBuiltProgram("tavex-servidor", {"--help"}, settings);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Ús: tavex-servidor [--usuari <nom>] init"));
}
