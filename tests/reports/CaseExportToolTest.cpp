// tavex-exporta run as IT or a script runs it, on a data folder of its own.

#include "CaseExportFixture.h"
#include "scoring/ScoringFixture.h"
#include "support/BuiltProgram.h"
#include "support/FileModes.h"
#include "support/PgCluster.h"
#include "support/SheetReading.h"
#include "support/SourceText.h"
#include "support/TeamDatabase.h"

#include "reports/CaseExport.h"
#include "reports/Pseudonyms.h"
#include "scoring/norms/NormsDatabase.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>
#include <thread>

using namespace tavex;
using namespace exporttest;

namespace {

// Fixture giving each test its own temporary data folder: a case database with three cases, the
// norms database beside it, and a private configuration folder.
class CaseExportTool : public ::testing::Test {
protected:
    // The three cases explain the counts checked below: "3 de 3 casos" and four CSV rows, one
    // header plus one per case.
    CaseExportTool() : cases({fullCase(), blanksCase(), emptyCase()}, "TAVEX-Kelmar.mdb")
    {
        // The norms go to Barems.mdb in the same folder as the cases; removing that file later
        // makes the program fail to open its databases.
        norms::writeNormsDatabase(scoringtest::fixtureNorms(), cases.temp.path("Barems.mdb"));
    }

    // With no server set: the configuration folder is one of the test's own.
    ProgramRun run(const QStringList &arguments)
    {
        // TAVEX_SERVIDOR is removed so that a server setting in the environment running the tests
        // cannot send the run to a server instead of the data folder.
        return runBuiltProgram("tavex-exporta", arguments,
                               {.set = {{"TAVEX_DATA_DIR", cases.temp.path()},
                                        {"TAVEX_DB_PASSWORD", Key},
                                        {ConfigHomeVariable, cases.temp.path("config")}},
                                .unset = {"TAVEX_SERVIDOR"}});
    }

    // On a member's machine whose setting names the team's server; the data
    // folder still holds the fixture's files, which must not be read.
    ProgramRun runOnServer(const QString &conninfo, const QStringList &arguments)
    {
        // Setting TAVEX_SERVIDOR to the connection string is what points the program at the team's
        // database. TAVEX_DATA_DIR is still set, so a test can hold or compare the folder's files.
        return runBuiltProgram("tavex-exporta", arguments,
                               {.set = {{"TAVEX_DATA_DIR", cases.temp.path()},
                                        {"TAVEX_DB_PASSWORD", Key},
                                        {ConfigHomeVariable, cases.temp.path("config")},
                                        {"TAVEX_SERVIDOR", conninfo}},
                                .withoutTerminal = true});
    }

    // The fixture's cases and norms in a team's database on the cluster.
    void copyToTeam(db::Database &team)
    {
        // Only the Alumne table is copied from the case file.
        copyRows(*cases, team, QStringLiteral("Alumne"));
        // The norms file is opened shared and read-only, and every norms table is copied, so the
        // server has what scoring needs.
        auto normsFile = db::Database::open(cases.temp.path("Barems.mdb"),
                                            {.exclusive = false, .readOnly = true});
        for (const QString &table : norms::normsTableNames())
            copyRows(*normsFile, team, table);
    }

    // A file that cannot be opened gives empty bytes, so a missing export shows up as a mismatch
    // in the comparison rather than an error here.
    QByteArray bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Comma-separated by default. A missing file gives no rows, which the size assertions then
    // report.
    SheetRows readCsv(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? parseCsv(file.readAll()) : SheetRows();
    }

    // Dereferencing gives the case database; temp gives paths inside the test's folder.
    CaseFile cases;
};

} // namespace

TEST_F(CaseExportTool, ExportsEveryCaseInTheChosenFormat)
{
    const QString csv = cases.temp.path("casos.csv");
    // The format is chosen by option here, with the path after it.
    const ProgramRun named = run({"--csv", csv});
    ASSERT_EQ(named.exitCode, 0) << named.err.toStdString();
    // Standard output carries only the confirmation, with the path in the platform's separators.
    // The count goes to standard error.
    EXPECT_EQ(named.out.toStdString(),
              ("S'ha escrit " + QDir::toNativeSeparators(csv) + ".\n").toStdString());
    EXPECT_TRUE(named.err.contains("S'han exportat 3 de 3 casos")) << named.err.toStdString();
    SheetRows rows = readCsv(csv);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], reports::exportColumnNames(false));
    // Column 2 of the first case row holds "Full". The pseudonymous export below must not contain
    // it anywhere.
    EXPECT_EQ(rows[1][2], "Full");

    // The format follows the name when no option says otherwise.
    const QString xlsx = cases.temp.path("casos.xlsx");
    // No option is given, so the ".xlsx" ending alone must select the workbook format.
    ASSERT_EQ(run({xlsx}).exitCode, 0);
    QFile workbook(xlsx);
    ASSERT_TRUE(workbook.open(QIODevice::ReadOnly));
    SheetRows sheet = readXlsxSheet(workbook.readAll(), "Casos").rows;
    // The date of the last save: ISO text in CSV, a spreadsheet date in XLSX.
    const qsizetype date = rows[0].indexOf("DataDesat");
    ASSERT_GE(date, 0);
    EXPECT_EQ(rows[1][date], "2026-03-09 11:05:30");
    // The spreadsheet serial counts days from 1899-12-30 plus the fraction of the day. 2026-03-09
    // is day 46090, and 11:05:30 is 39930 s / 86400 ≈ 0.46215, giving ≈ 46090.46215. The tolerance
    // of 1e-6 days is under a tenth of a second.
    const double serial =
        double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 9))) + (11 * 3600 + 5 * 60 + 30) / 86400.0;
    EXPECT_NEAR(sheet[1][date].toDouble(), serial, 1e-6);
    // With the date column dropped from both, every other cell must match between CSV and XLSX.
    for (SheetRows *file : {&sheet, &rows})
        for (QStringList &row : *file)
            row.removeAt(date);
    EXPECT_EQ(sheet, rows);

    // The CSV for spreadsheets, in place of the statistics one of that name.
    const ProgramRun forSpreadsheets = run({"--csv-full-de-calcul", "--pseudonims", csv});
    ASSERT_EQ(forSpreadsheets.exitCode, 0) << forSpreadsheets.err.toStdString();
    const QByteArray written = bytes(csv);
    // The UTF-8 byte order mark comes first, then a semicolon-separated header. Its first columns
    // are EAP, Referència and AnyNaix.
    EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF"
                                   "EAP;Referència;AnyNaix;"));
    const SheetRows semicolons = parseCsv(written, u';');
    ASSERT_EQ(semicolons.size(), 4u);
    // The header is the pseudonymous column set, because --pseudonims was given.
    EXPECT_EQ(semicolons[0], reports::exportColumnNames(true));
    EXPECT_FALSE(written.contains("Full"));
}

TEST_F(CaseExportTool, PseudonymsNameNobodyAndStayTheSameNextTime)
{
    const ProgramRun first = run({"--pseudonims", "--csv", cases.temp.path("p1.csv")});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    // The option order differs from the first run, so the options are accepted in either order.
    const ProgramRun second = run({"--csv", "--pseudonims", cases.temp.path("p2.csv")});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    const SheetRows a = readCsv(cases.temp.path("p1.csv")), b = readCsv(cases.temp.path("p2.csv"));
    ASSERT_EQ(a.size(), 4u);
    // Two separate runs give identical files, so the pseudonyms do not change from one run to the
    // next.
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a[0].contains("Nom"));
    // Column 1 of every case row, the pseudonym, is 12 characters long.
    for (std::size_t r = 1; r < a.size(); ++r)
        EXPECT_EQ(a[r][1].size(), 12);
}

TEST_F(CaseExportTool, RefusesWhileTheProgramHoldsTheDatabasesAndOnBadArguments)
{
    {
        // The program holds its databases open exclusively while it runs.
        auto held = db::Database::open(cases.temp.path("TAVEX-Kelmar.mdb"),
                                       {.exclusive = true, .key = Key});
        // The exclusive hold above makes the run refuse with exit 1, and no file is created.
        const ProgramRun refused = run({cases.temp.path("casos.xlsx")});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.startsWith("TAVEX Anàlisi té obertes les bases de dades"))
            << refused.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(cases.temp.path("casos.xlsx")));
    }
    // Each entry gives arguments, the exit code expected and a text that standard error must
    // contain.
    struct Bad {
        QStringList arguments;
        int exitCode;
        const char *says;
    };
    // Exit 2 is for usage errors: no arguments, two formats, an unknown option, a second path.
    // Exit 1 is for a path whose folder does not exist.
    const Bad bad[] = {
        {{}, 2, "Ús: tavex-exporta"},
        {{"--csv", "--xlsx", "f"}, 2, "Trieu només un format"},
        {{"--csv-full-de-calcul", "--csv", "f"}, 2, "Trieu només un format"},
        {{"--noms", "f"}, 2, "Argument no reconegut: --noms"},
        {{"a.csv", "b.csv"}, 2, "Argument no reconegut: b.csv"},
        {{cases.temp.path("no/hi/és.csv")}, 1, "No es pot crear un fitxer temporal"},
    };
    for (const Bad &b : bad) {
        // Tags each failure with the arguments that caused it.
        SCOPED_TRACE(b.arguments.join(' ').toStdString());
        const ProgramRun r = run(b.arguments);
        EXPECT_EQ(r.exitCode, b.exitCode);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(b.says))) << r.err.toStdString();
    }

    // A file that is no export of ours is never written over: the case
    // database typed by mistake, another document, a folder.
    QDir().mkpath(cases.temp.path("carpeta.csv"));
    // A file with an .xlsx name but plain text content.
    QFile other(cases.temp.path("notes.xlsx"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("no és un full de càlcul");
    other.close();
    // Each target already exists and is not an export of the program: the case database itself,
    // the text file and a folder.
    const struct {
        QString target;
        const char *says;
    } kept[] = {
        {cases.temp.path("TAVEX-Kelmar.mdb"), "no és una exportació XLSX"},
        {cases.temp.path("notes.xlsx"), "no és una exportació XLSX"},
        {cases.temp.path("carpeta.csv"), "no és un fitxer normal"},
    };
    for (const auto &k : kept) {
        SCOPED_TRACE(k.target.toStdString());
        // Contents are captured only for regular files. The folder gets empty bytes and is not
        // compared afterwards.
        const QByteArray before = QFileInfo(k.target).isFile() ? [&] {
            QFile f(k.target);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }() : QByteArray();
        const ProgramRun r = run({k.target});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(k.says))) << r.err.toStdString();
        if (QFileInfo(k.target).isFile()) {
            QFile f(k.target);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before);
        }
    }
    // An earlier export of the same kind is replaced.
    const QString again = cases.temp.path("again.csv");
    // The second run writes over the first's CSV export and must succeed.
    ASSERT_EQ(run({again}).exitCode, 0);
    EXPECT_EQ(run({again}).exitCode, 0);

    // With the norms file gone, the run fails before writing anything.
    QFile::remove(cases.temp.path("Barems.mdb"));
    const ProgramRun noNorms = run({cases.temp.path("x.csv")});
    EXPECT_EQ(noNorms.exitCode, 1);
    EXPECT_TRUE(noNorms.err.startsWith("No s'han pogut obrir les bases de dades"));
}

TEST_F(CaseExportTool, OnTheTeamServerAMemberGetsWhatTheFileGives)
{
    // Supplies conninfo for a database on the test cluster.
    TAVEX_PG_DATABASE(conninfo);
    auto admin = db::Database::connect(conninfo);
    // Only anna and pere are made members; "ningu" below is not one.
    setUpTeam(*admin, {"anna", "pere"});
    copyToTeam(*admin);
    const QString anna = asTeamUser(conninfo, "anna");

    const QString fromFile = cases.temp.path("fitxer.csv");
    // Exports from the data folder, kept as the reference for the server's output.
    ASSERT_EQ(run({"--csv", fromFile}).exitCode, 0);
    const QString fromFileXlsx = cases.temp.path("fitxer.xlsx");
    ASSERT_EQ(run({fromFileXlsx}).exitCode, 0);
    {
        // The data folder's files are held as the running program holds
        // them: the server's export does not need them.
        auto held = db::Database::open(cases.temp.path("TAVEX-Kelmar.mdb"),
                                       {.exclusive = true, .key = Key});
        held->tableNames();
        const QString fromServer = cases.temp.path("servidor.csv");
        const ProgramRun csv = runOnServer(anna, {"--csv", fromServer});
        ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
        EXPECT_TRUE(csv.err.contains("S'han exportat 3 de 3 casos")) << csv.err.toStdString();
        // The server's CSV must be byte-for-byte the file's, and written with private file
        // permissions.
        EXPECT_EQ(bytes(fromServer), bytes(fromFile));
        EXPECT_EQ(modeOf(fromServer), PrivateFileBits);

        const QString fromServerXlsx = cases.temp.path("servidor.xlsx");
        const ProgramRun xlsx = runOnServer(anna, {fromServerXlsx});
        ASSERT_EQ(xlsx.exitCode, 0) << xlsx.err.toStdString();
        // The XLSX exports are compared by sheet rows rather than by bytes.
        EXPECT_EQ(readXlsxSheet(bytes(fromServerXlsx), "Casos").rows,
                  readXlsxSheet(bytes(fromFileXlsx), "Casos").rows);
    }

    // A server that refuses the login: said in its words, no file.
    const ProgramRun nobody =
        runOnServer(asTeamUser(conninfo, "ningu"), {"--csv", cases.temp.path("ningu.csv")});
    // The unknown user is refused by the server: exit 1, the connection message first, and no
    // file.
    EXPECT_EQ(nobody.exitCode, 1);
    EXPECT_TRUE(nobody.err.startsWith("No s'ha pogut connectar amb el servidor de l'equip"))
        << nobody.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(cases.temp.path("ningu.csv")));
}

TEST_F(CaseExportTool, OnTheTeamServerEveryMemberGetsTheSamePseudonyms)
{
    TAVEX_PG_DATABASE(conninfo);
    auto admin = db::Database::connect(conninfo);
    setUpTeam(*admin, {"anna", "pere"});
    copyToTeam(*admin);

    const QString byAnna = cases.temp.path("anna.csv"), byPere = cases.temp.path("pere.csv");
    // Two different members export, each over a connection as themselves.
    const ProgramRun first =
        runOnServer(asTeamUser(conninfo, "anna"), {"--pseudonims", "--csv", byAnna});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const ProgramRun second =
        runOnServer(asTeamUser(conninfo, "pere"), {"--pseudonims", "--csv", byPere});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    const SheetRows a = readCsv(byAnna);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a, readCsv(byPere));
    EXPECT_FALSE(a[0].contains("Nom"));
    for (std::size_t r = 1; r < a.size(); ++r)
        EXPECT_EQ(a[r][1].size(), 12);
    // After both exports there is exactly one stored secret, shared by both members.
    EXPECT_EQ(admin->scalar(R"(SELECT count(*) FROM "Pseudonims")").toLongLong(), 1);
}

// Two members exporting at once: the one who comes second while the first
// has made the secret but not committed it waits, and takes the first's.
TEST(PseudonymSecret, TwoMembersMakingItAtOnceEndWithOne)
{
    // A plain test with no case file: it uses the server only.
    TAVEX_PG_DATABASE(conninfo);
    auto admin = db::Database::connect(conninfo);
    setUpTeam(*admin, {"anna", "pere"});
    auto anna = db::Database::connect(asTeamUser(conninfo, "anna"));
    auto pere = db::Database::connect(asTeamUser(conninfo, "pere"));

    QByteArray annas, peres;
    {
        // The transaction keeps Anna's new secret uncommitted while Pere's call starts on his own
        // connection in another thread.
        db::Database::Transaction making(*anna);
        annas = reports::ensurePseudonymSecret(*anna);
        std::thread second([&] { peres = reports::ensurePseudonymSecret(*pere); });
        // Pere's insert waits on Anna's row until she commits.
        QThread::msleep(300);
        // The 300 ms pause gives Pere's insert time to block on Anna's row. Committing releases
        // it, and join waits for his call to return.
        making.commit();
        second.join();
    }
    // A secret the program makes is 32 bytes.
    EXPECT_EQ(annas.size(), 32);
    EXPECT_EQ(peres, annas);
    EXPECT_EQ(reports::readPseudonymSecret(*anna), annas);
    EXPECT_EQ(admin->scalar(R"(SELECT count(*) FROM "Pseudonims")").toLongLong(), 1);
    // Neither may change it after.
    EXPECT_THROW(pere->execute(R"(DELETE FROM "Pseudonims")"), db::DbError);
    // Even a value of the right size, 32 bytes, cannot be written by a member.
    EXPECT_THROW(pere->execute(R"(UPDATE "Pseudonims" SET "Clau" = ?)", {QByteArray(32, 'p')}),
                 db::DbError);
}

// A secret that is not one the program makes (planted by someone who
// could write it) gives no pseudonyms: the export is refused and says why.
TEST_F(CaseExportTool, ASecretOfTheWrongKindIsRefusedOnBothBackEnds)
{
    TAVEX_PG_DATABASE(conninfo);
    auto admin = db::Database::connect(conninfo);
    setUpTeam(*admin, {"anna"});
    copyToTeam(*admin);
    // One byte, and 33 bytes (66 hex digits decoded): neither has the 32-byte size of a secret the
    // program makes.
    const QString planted[] = {
        R"(INSERT INTO "Pseudonims" ("Clau") VALUES ('\x01'))",
        R"(INSERT INTO "Pseudonims" ("Clau") VALUES (decode(repeat('ab', 33), 'hex')))",
    };
    for (const QString &secret : planted) {
        SCOPED_TRACE(secret.toStdString());
        // Emptied first, so each pass leaves exactly one planted row.
        admin->execute(R"(DELETE FROM "Pseudonims")");
        admin->execute(secret);
        const QString target = cases.temp.path("refusat.csv");
        const ProgramRun onServer =
            runOnServer(asTeamUser(conninfo, "anna"), {"--pseudonims", "--csv", target});
        EXPECT_EQ(onServer.exitCode, 1);
        EXPECT_TRUE(onServer.err.contains("La clau dels pseudònims d'aquesta base de dades no és "
                                          "de la mena que fa el programa"))
            << onServer.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // The file's, a text where the bytes should be.
    (*cases).execute(R"(CREATE TABLE "Pseudonims" ("Clau" BLOB NOT NULL))");
    (*cases).execute(R"(INSERT INTO "Pseudonims" ("Clau") VALUES (?))", {QString(32, u'a')});
    // The case file gets a Pseudonims table whose one row holds 32 characters of text instead of
    // bytes. The file export must refuse it as well.
    const ProgramRun onFile = run({"--pseudonims", "--csv", cases.temp.path("fitxer.csv")});
    EXPECT_EQ(onFile.exitCode, 1);
    EXPECT_TRUE(onFile.err.contains("La clau dels pseudònims")) << onFile.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(cases.temp.path("fitxer.csv")));
}

TEST_F(CaseExportTool, TheHelpTheManPageAndTheDocsSayItFollowsTheServerSetting)
{
    const ProgramRun help = run({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    // Help output, manual page and the program's section of the command-line docs are each
    // checked.
    for (const QString &text : {help.out, sourceText("packaging/man/tavex-exporta.1"),
                                sourceText("docs/command-line.md", "tavex-exporta")}) {
        EXPECT_TRUE(text.contains("TAVEX_SERVIDOR")) << text.left(300).toStdString();
        EXPECT_TRUE(text.contains("servidor.conf")) << text.left(300).toStdString();
        // In the manual page's roff source hyphens are written "\-", so either spelling of the
        // option is accepted.
        EXPECT_TRUE(text.contains("--csv-full-de-calcul") || text.contains("\\-\\-csv\\-full"))
            << text.left(300).toStdString();
    }
}
