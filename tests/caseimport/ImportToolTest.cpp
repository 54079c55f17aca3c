// tavex-importa run as IT runs it, on a data folder of its own.

#include "ImportFixture.h"
#include "support/BuiltProgram.h"
#include "support/FileModes.h"
#include "support/JetFixtures.h"
#include "support/PgCluster.h"
#include "support/SourceText.h"
#include "support/TeamDatabase.h"

#include "base/datafolder/Backups.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tavex;
using namespace importtest;

namespace {

const QString MemberKey = QStringLiteral("clau del company");

class ImportTool : public ::testing::Test {
protected:
    ImportTool()
        : resident(storedRow(42, typedCase("Resident", 1))), folder({resident}),
          member(folder.temp.path(QStringLiteral("company.mdb")))
    {
        folder.database.reset(); // as after the program's end
        createCaseDatabase(member, MemberKey);
        auto db = db::Database::open(member, {.exclusive = false, .key = MemberKey});
        for (const Row &row : memberRows)
            DataFolder::insert(*db, row);
    }

    // Without a terminal (a new session), so that no key is ever asked; no
    // server set unless `extra` sets one.
    ProgramRun run(const QStringList &arguments, QMap<QString, QString> extra = {})
    {
        QMap<QString, QString> set{{"TAVEX_DATA_DIR", folder.paths.dataFolder},
                                   {"TAVEX_APP_DIR", folder.paths.appFolder},
                                   {"TAVEX_DB_PASSWORD", TargetKey},
                                   {"TAVEX_ORIGEN_DB_PASSWORD", MemberKey},
                                   {ConfigHomeVariable, folder.temp.path("config")}};
        set.insert(extra);
        return runBuiltProgram("tavex-importa", arguments,
                               {.set = set,
                                .unset = extra.contains("TAVEX_SERVIDOR")
                                             ? QStringList()
                                             : QStringList{"TAVEX_SERVIDOR"},
                                .withoutTerminal = true});
    }
    // On a member's machine whose setting names the team's server.
    ProgramRun runOnServer(const QString &conninfo, const QStringList &arguments,
                           QMap<QString, QString> extra = {})
    {
        extra.insert("TAVEX_SERVIDOR", conninfo);
        return run(arguments, extra);
    }

    std::vector<Row> targetRows()
    {
        auto db = db::Database::open(folder.paths.caseDatabase(),
                                     {.exclusive = false, .readOnly = true, .key = TargetKey});
        return allRows(*db);
    }

    QStringList reports() const
    {
        return QDir(folder.paths.exportFolder())
            .entryList({QStringLiteral("Importació-*.csv")}, QDir::Files);
    }

    QStringList backups() const { return QDir(backupFolder(folder.paths)).entryList(QDir::Files); }

    const std::vector<Row> memberRows{
        storedRow(1, typedCase("U", 2)), storedRow(42, typedCase("Quaranta-dos", 3)),
        storedRow(43, typedCase("Tres", 4)), storedRow(44, typedCase("Quatre", 5))};
    Row resident;
    DataFolder folder;
    QString member;
};

} // namespace

TEST_F(ImportTool, TheTrialOnlyReportsAndTheImportAddsOnceWithItsReport)
{
    const QByteArray before = folder.temp.read(QStringLiteral("dades/TAVEX-Kelmar.mdb"));
    const ProgramRun trial = run({"--prova", member});
    ASSERT_EQ(trial.exitCode, 0) << trial.err.toStdString();
    EXPECT_TRUE(trial.out.contains("Fila 2 (referència 42, «Quaranta-dos»): referència 42 → 45"))
        << trial.out.toStdString();
    EXPECT_TRUE(trial.out.contains("Casos per importar: 4")) << trial.out.toStdString();
    EXPECT_TRUE(trial.out.contains("És una prova: no s'ha escrit res."));
    EXPECT_EQ(folder.temp.read(QStringLiteral("dades/TAVEX-Kelmar.mdb")), before);
    EXPECT_FALSE(QFileInfo::exists(folder.paths.exportFolder()));
    EXPECT_TRUE(backups().isEmpty());

    const ProgramRun import = run({member});
    ASSERT_EQ(import.exitCode, 0) << import.err.toStdString();
    EXPECT_TRUE(import.out.contains("Casos importats: 4")) << import.out.toStdString();
    ASSERT_EQ(reports().size(), 1);
    const QString report = QDir(folder.paths.exportFolder()).filePath(reports()[0]);
    EXPECT_TRUE(import.out.contains("Informe: " + QDir::toNativeSeparators(report)))
        << import.out.toStdString();
    EXPECT_EQ(modeOf(report), PrivateFileBits);
    QFile written(report);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("\r\n2,42,Quaranta-dos,referència 42 → 45,45,,\r\n"));
    EXPECT_EQ(backups().size(), 1);
    EXPECT_EQ(targetRows().size(), 5u);

    const ProgramRun again = run({member});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains("Casos importats: 0")) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains("Casos que ja hi eren: 4")) << again.out.toStdString();
    EXPECT_EQ(targetRows().size(), 5u);
}

TEST_F(ImportTool, NamesThatWouldSteerTheTerminalArePrintedWrittenOutAndWhole)
{
    {
        auto db = db::Database::open(member, {.exclusive = false, .key = MemberKey});
        Row row = storedRow(50, typedCase(QStringLiteral("x"), 6));
        row[alumne::Inicials] = QStringLiteral("\x1B]0;x\x07Jan\x1B[2J\rFila 1");
        DataFolder::insert(*db, row);
        row[alumne::Referencia] = 51;
        row[alumne::Inicials] = QStringLiteral("Anna") + QChar(u'\0') + QStringLiteral("Puig");
        DataFolder::insert(*db, row);
    }
    // The output as it reaches a terminal: no byte that acts on it.
    const auto steers = [](const QString &text) {
        for (const QChar c : text)
            if ((c.unicode() < 0x20 && c != u'\n') || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
                return true;
        return false;
    };
    for (const QStringList &arguments : {QStringList{"--prova", member}, QStringList{member}}) {
        const ProgramRun import = run(arguments);
        ASSERT_EQ(import.exitCode, 0) << import.err.toStdString();
        EXPECT_FALSE(steers(import.out)) << import.out.toStdString();
        EXPECT_TRUE(import.out.contains(QStringLiteral(
            "Fila 6 (referència 51, «Anna�Puig»): s'afegeix; valors canviats: Inicials "
            "«Anna\\x00Puig» queda com a «Anna�Puig»: tenia un caràcter nul (\\x00)")))
            << import.out.toStdString();
        EXPECT_TRUE(import.out.contains(
            QStringLiteral("(referència 50, «\\x1B]0;x\\x07Jan\\x1B[2J\\x0DFila 1»)")))
            << import.out.toStdString();
    }
    ASSERT_EQ(reports().size(), 1);
    QFile written(QDir(folder.paths.exportFolder()).filePath(reports()[0]));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray report = written.readAll();
    EXPECT_FALSE(steers(QString::fromUtf8(report).remove(u'\r'))) << report.data();
    EXPECT_TRUE(report.endsWith("\"Inicials «Anna\\x00Puig» queda com a «Anna�Puig»: tenia un "
                                "caràcter nul (\\x00), que una base de dades de casos no pot "
                                "guardar dins d'un text: s'hi ha posat «�»\"\r\n"))
        << report.data();
}

TEST_F(ImportTool, RefusesWithACatalanReasonAndChangesNothing)
{
    QStringList names = alumne::columnNames();
    names[alumne::TCas] = QStringLiteral("Tipus");
    const QString renamed = folder.temp.path(QStringLiteral("canviada.mdb"));
    {
        auto db =
            db::Database::open(renamed, {.exclusive = false, .key = MemberKey, .create = true});
        QStringList columns;
        for (const QString &name : names)
            columns << u'"' + name + u'"';
        db->execute(QStringLiteral("CREATE TABLE \"Alumne\" (%1)").arg(columns.join(u',')));
    }
    const struct {
        QStringList arguments;
        QMap<QString, QString> settings;
        int exitCode;
        QString says;
    } cases[] = {
        {{}, {}, 2, "Ús: tavex-importa [--prova] [--usuari <nom>] <fitxer>"},
        {{"--tot", member}, {}, 2, "Argument no reconegut: --tot"},
        {{member, member}, {}, 2, "Argument no reconegut: " + member},
        {{folder.temp.path("cap.mdb")}, {}, 1, "no existeix"},
        {{renamed}, {}, 1, "té a la posició 6 la columna Tipus, i hi ha de ser TCas"},
        {{member},
         {{"TAVEX_ORIGEN_DB_PASSWORD", "una altra"}},
         1,
         "no hi ha cap terminal on demanar-la: doneu-la a TAVEX_ORIGEN_DB_PASSWORD"},
        {{member},
         {{"TAVEX_DB_PASSWORD", "una altra"}},
         1,
         "doneu la clau de l'equip a TAVEX_DB_PASSWORD"},
    };
    const QByteArray before = folder.temp.read(QStringLiteral("dades/TAVEX-Kelmar.mdb"));
    for (const auto &c : cases) {
        const ProgramRun refused = run(c.arguments, c.settings);
        EXPECT_EQ(refused.exitCode, c.exitCode) << c.says.toStdString();
        EXPECT_TRUE(refused.err.contains(c.says)) << refused.err.toStdString();
    }
    // While the program holds the data folder's databases.
    {
        auto held =
            db::Database::open(folder.paths.caseDatabase(), {.exclusive = true, .key = TargetKey});
        held->scalar(QStringLiteral("SELECT count(*) FROM \"Alumne\""));
        const ProgramRun refused = run({member});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains("està en ús: tanqueu TAVEX Anàlisi"))
            << refused.err.toStdString();
    }
    EXPECT_EQ(folder.temp.read(QStringLiteral("dades/TAVEX-Kelmar.mdb")), before);
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_TRUE(reports().isEmpty());
}

// A team's Access file damaged on its way (a data page, a row, the header)
// is refused as damaged, in Catalan alone: libmdb's English never shows,
// and nothing comes in, also in a trial.
TEST_F(ImportTool, ADamagedAccessFileIsToldAsDamagedAndNothingComesIn)
{
    const struct {
        QString name;
        QByteArray bytes;
        QString why;
    } cases[] = {
        {"pagina.mdb", kelmarWithDamagedRowCount(),
         "la pàgina 27 de la taula «Alumne» diu que té 285 files, que no hi caben"},
        {"fila.mdb", kelmarWithDamagedRow(), "una fila de la taula «Alumne» no es pot llegir"},
        {"capcalera.mdb", kelmarWithDamagedHeader(),
         "la seva capçalera no és la d'una base de dades Access (Jet), però la resta del fitxer "
         "sí que ho és"},
    };
    const QByteArray before = folder.temp.read(QStringLiteral("dades/TAVEX-Kelmar.mdb"));
    for (const auto &c : cases) {
        folder.temp.write(c.name, c.bytes);
        const QString file = folder.temp.path(c.name);
        for (const QStringList &arguments : {QStringList{"--prova", file}, QStringList{file}}) {
            SCOPED_TRACE(arguments.join(u' ').toStdString());
            const ProgramRun refused = run(arguments);
            EXPECT_EQ(refused.exitCode, 1);
            EXPECT_EQ(refused.err, "«" + QDir::toNativeSeparators(file)
                                       + "» està incomplet o malmès: " + c.why
                                       + ". No s'ha importat res.\n");
            EXPECT_EQ(refused.out, QString());
        }
    }
    EXPECT_EQ(folder.temp.read(QStringLiteral("dades/TAVEX-Kelmar.mdb")), before);
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(ImportTool, AKillAtAnyPointLeavesTheTargetAsItWas)
{
    // Before the first case, between two, and after the last before the commit.
    for (const char *stopAt : {"0", "2", "4"}) {
        const ProgramRun killed = run({member}, {{"TAVEX_IMPORTA_ATURA_A", stopAt}});
        EXPECT_EQ(killed.exitCode, KilledExitCode) << stopAt << ": " << killed.out.toStdString();
        EXPECT_EQ(targetRows(), std::vector<Row>{resident}) << stopAt;
        // Each run backs up first (one copy a second): the newest is the target as it was.
        ASSERT_FALSE(backups().isEmpty()) << stopAt;
        auto copy = db::Database::open(newestBackup(folder.paths),
                                       {.exclusive = false, .readOnly = true, .key = TargetKey});
        EXPECT_EQ(allRows(*copy), std::vector<Row>{resident}) << stopAt;
        EXPECT_TRUE(reports().isEmpty()) << stopAt;
    }
    const ProgramRun whole = run({member});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    EXPECT_EQ(targetRows().size(), 5u);
}

TEST_F(ImportTool, TakesATeamsJetFileWithoutAKey)
{
    const ProgramRun trial =
        run({"--prova", QStringLiteral(TAVEX_SOURCE_DIR "/tests/fixtures/jet/TAVEX-Kelmar.mdb")},
            {{"TAVEX_ORIGEN_DB_PASSWORD", "no cal"}});
    ASSERT_EQ(trial.exitCode, 0) << trial.err.toStdString();
    EXPECT_TRUE(trial.out.contains("TAVEX-Kelmar.mdb: 301\n")) << trial.out.toStdString();
    // Both 42s of the file meet the target's own 42.
    EXPECT_TRUE(
        trial.out.contains("Casos per importar: 300\n"
                           "  amb una referència nova (la seva ja la tenia un altre cas): 2\n"))
        << trial.out.toStdString();
    EXPECT_TRUE(trial.out.contains("Casos amb valors dubtosos (s'importen tal com són): 34\n"));
}

namespace {

// Rows as text, so that the two engines' value types compare: null apart from empty.
std::vector<QStringList> rowsText(db::Database &database)
{
    std::vector<QStringList> text;
    for (const Row &row : allRows(database)) {
        QStringList values;
        for (const QVariant &value : row)
            values << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        text.push_back(values);
    }
    return text;
}

// What the tool says, less the lines about where it wrote its backup and report.
QString reportSaid(QString out)
{
    QStringList lines = out.split(u'\n');
    lines.removeIf([](const QString &line) {
        return line.startsWith("Informe: ") || line.startsWith("Còpia de seguretat")
               || line.startsWith("No s'ha fet cap còpia");
    });
    return lines.join(u'\n');
}

qint64 changeLogRows(db::Database &admin)
{
    return admin.scalar(R"(SELECT count(*) FROM "Canvis")").toLongLong();
}

} // namespace

// A coordinator's import keeps every free number, as the file's does.
TEST_F(ImportTool, IntoTheTeamServerAsIntoTheFileWithoutABackup)
{
    TAVEX_PG_DATABASE(conninfo);
    auto admin = db::Database::connect(conninfo);
    setUpTeam(*admin, {"anna"});
    setUpTeam(*admin, {"cap_importa"}, team::CoordinatorRole);
    // The team holds what the data folder's file holds, numbers given included.
    DataFolder::insert(*admin, resident);
    admin->keepAutoKeysAbove("Alumne", 42);
    const qint64 logBefore = changeLogRows(*admin);
    const QString coordinator = asTeamUser(conninfo, "cap_importa");

    const ProgramRun trialOnFile = run({"--prova", member});
    const ProgramRun trial = runOnServer(coordinator, {"--prova", member});
    ASSERT_EQ(trial.exitCode, 0) << trial.err.toStdString();
    EXPECT_EQ(trial.out, trialOnFile.out);
    EXPECT_EQ(rowsText(*admin).size(), 1u);
    EXPECT_EQ(changeLogRows(*admin), logBefore);
    EXPECT_TRUE(reports().isEmpty());

    const ProgramRun onFile = run({member});
    ASSERT_EQ(onFile.exitCode, 0) << onFile.err.toStdString();
    ProgramRun onServer;
    {
        // The running program holds the data folder's files: the server does not need them.
        auto held =
            db::Database::open(folder.paths.caseDatabase(), {.exclusive = true, .key = TargetKey});
        held->tableNames();
        onServer = runOnServer(coordinator, {member});
    }
    ASSERT_EQ(onServer.exitCode, 0) << onServer.err.toStdString();
    EXPECT_EQ(reportSaid(onServer.out), reportSaid(onFile.out));
    EXPECT_TRUE(onServer.out.contains("Casos importats: 4")) << onServer.out.toStdString();
    EXPECT_TRUE(onServer.out.contains("No s'ha fet cap còpia de seguretat: els casos són a la base "
                                      "de dades de l'equip al servidor"))
        << onServer.out.toStdString();
    EXPECT_EQ(backups().size(), 1u); // the file's import only
    EXPECT_EQ(rowsText(*admin), [&] {
        auto file = db::Database::open(folder.paths.caseDatabase(),
                                       {.exclusive = false, .readOnly = true, .key = TargetKey});
        return rowsText(*file);
    }());
    // The two reports, in the member's export folder, hold the same.
    ASSERT_EQ(reports().size(), 2);
    const QDir exports(folder.paths.exportFolder());
    const auto bytes = [&](const QString &name) {
        QFile file(exports.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_FALSE(bytes(reports()[0]).isEmpty());
    EXPECT_EQ(bytes(reports()[0]), bytes(reports()[1]));
    EXPECT_EQ(modeOf(exports.filePath(reports()[1])), PrivateFileBits);

    // The server logged each case added, as the coordinator's.
    EXPECT_EQ(admin
                  ->scalar(R"(SELECT count(*) FROM "Canvis" WHERE "Usuari" = 'cap_importa' )"
                           R"(AND "Canvi" = 'INSERT')")
                  .toLongLong(),
              4);
    EXPECT_EQ(changeLogRows(*admin), logBefore + 4);
    // A case a member saves next gets a number after those the import gave.
    auto annas = db::Database::connect(asTeamUser(conninfo, "anna"));
    annas->execute(R"(INSERT INTO "Alumne" ("Inicials") VALUES ('Nou'))");
    EXPECT_EQ(
        annas->scalar(R"(SELECT "Referència" FROM "Alumne" WHERE "Inicials" = 'Nou')").toLongLong(),
        46);

    const ProgramRun again = runOnServer(coordinator, {member});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains("Casos importats: 0")) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains("Casos que ja hi eren: 4")) << again.out.toStdString();
}

// A member's import keeps only numbers the server never gave: a number
// below its last may be a deleted case's, which no other case gets.
TEST_F(ImportTool, AMembersImportKeepsOnlyNumbersTheServerNeverGave)
{
    TAVEX_PG_DATABASE(conninfo);
    auto admin = db::Database::connect(conninfo);
    setUpTeam(*admin, {"anna"});
    DataFolder::insert(*admin, resident);
    admin->keepAutoKeysAbove("Alumne", 42);
    const QString anna = asTeamUser(conninfo, "anna");

    const ProgramRun import = runOnServer(anna, {member});
    ASSERT_EQ(import.exitCode, 0) << import.err.toStdString();
    for (const char *line :
         {"Fila 1 (referència 1, «U»): referència 1 → 45",
          "Fila 2 (referència 42, «Quaranta-dos»): referència 42 → 46", "Casos importats: 4"})
        EXPECT_TRUE(import.out.contains(QString::fromUtf8(line))) << import.out.toStdString();
    QList<qint64> numbers;
    for (const QStringList &row : rowsText(*admin))
        numbers << row[0].toLongLong();
    EXPECT_EQ(numbers, (QList<qint64>{42, 43, 44, 45, 46}));
    auto annas = db::Database::connect(anna);
    annas->execute(R"(INSERT INTO "Alumne" ("Inicials") VALUES ('Nou'))");
    EXPECT_EQ(
        annas->scalar(R"(SELECT "Referència" FROM "Alumne" WHERE "Inicials" = 'Nou')").toLongLong(),
        47);
}

TEST_F(ImportTool, AKillLeavesTheTeamServerAsItWas)
{
    TAVEX_PG_DATABASE(conninfo);
    auto admin = db::Database::connect(conninfo);
    setUpTeam(*admin, {"anna"});
    DataFolder::insert(*admin, resident);
    admin->keepAutoKeysAbove("Alumne", 42);
    const std::vector<QStringList> before = rowsText(*admin);
    const qint64 logBefore = changeLogRows(*admin);
    const QString anna = asTeamUser(conninfo, "anna");
    for (const char *stopAt : {"0", "2", "4"}) {
        const ProgramRun killed = runOnServer(anna, {member}, {{"TAVEX_IMPORTA_ATURA_A", stopAt}});
        EXPECT_EQ(killed.exitCode, KilledExitCode) << stopAt << ": " << killed.err.toStdString();
        EXPECT_EQ(rowsText(*admin), before) << stopAt;
        EXPECT_EQ(changeLogRows(*admin), logBefore) << stopAt;
        EXPECT_EQ(admin->lastAutoKey("Alumne"), 42) << stopAt;
        EXPECT_TRUE(reports().isEmpty()) << stopAt;
    }
    EXPECT_TRUE(backups().isEmpty());
    const ProgramRun whole = runOnServer(anna, {member});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    EXPECT_EQ(rowsText(*admin).size(), 5u);
}

TEST_F(ImportTool, TheHelpTheManPageAndTheDocsSayItFollowsTheServerSetting)
{
    const ProgramRun help = run({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    for (const QString &text : {help.out, sourceText("packaging/man/tavex-importa.1"),
                                sourceText("docs/command-line.md", "tavex-importa")}) {
        EXPECT_TRUE(text.contains("TAVEX_SERVIDOR")) << text.left(300).toStdString();
        EXPECT_TRUE(text.contains("servidor.conf")) << text.left(300).toStdString();
    }
}

// A Jet file may hold 7.5 in a whole-number column. The file keeps it as it
// is; the server's column cannot, and would round it unasked: the import
// is refused naming the values, and nothing comes in.
TEST_F(ImportTool, RefusesWhatTheTeamServerCannotHoldAsItIs)
{
    TAVEX_PG_DATABASE(conninfo);
    auto admin = db::Database::connect(conninfo);
    setUpTeam(*admin, {"anna"});
    DataFolder::insert(*admin, resident);
    const std::vector<QStringList> before = rowsText(*admin);
    const qint64 logBefore = changeLogRows(*admin);
    const QString jet = QStringLiteral(TAVEX_SOURCE_DIR "/tests/fixtures/jet/TAVEX-Kelmar.mdb");
    for (const QStringList &arguments : {QStringList{"--prova", jet}, QStringList{jet}}) {
        const ProgramRun refused = runOnServer(asTeamUser(conninfo, "anna"), arguments,
                                               {{"TAVEX_ORIGEN_DB_PASSWORD", "no cal"}});
        EXPECT_EQ(refused.exitCode, 1) << refused.out.toStdString();
        EXPECT_TRUE(refused.err.startsWith("La base de dades de l'equip, al servidor, no pot "
                                           "guardar tal com són aquests valors del fitxer"))
            << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains("Edat = 7.5")) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains("No s'ha importat res.")) << refused.err.toStdString();
        EXPECT_EQ(rowsText(*admin), before);
        EXPECT_EQ(changeLogRows(*admin), logBefore);
        EXPECT_TRUE(reports().isEmpty());
    }
}
