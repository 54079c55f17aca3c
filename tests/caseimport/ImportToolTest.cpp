// tavex-importa run as IT runs it, on a data folder of its own.

#include "ImportFixture.h"
#include "support/BuiltProgram.h"

#include "base/Backups.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

    // Without a terminal (a new session), so that no key is ever asked.
    ProgramRun run(const QStringList &arguments, QMap<QString, QString> extra = {})
    {
        QMap<QString, QString> set{{"TAVEX_DATA_DIR", folder.paths.dataFolder},
                                   {"TAVEX_APP_DIR", folder.paths.appFolder},
                                   {"TAVEX_DB_PASSWORD", TargetKey},
                                   {"TAVEX_ORIGEN_DB_PASSWORD", MemberKey}};
        set.insert(extra);
        return runBuiltProgram("tavex-importa", arguments,
                               {.set = set, .inChild = [] { ::setsid(); }});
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
    EXPECT_TRUE(import.out.contains("Informe: " + report)) << import.out.toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(report).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QFile written(report);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("\r\n2,42,Quaranta-dos,referència 42 → 45,45,\r\n"));
    EXPECT_EQ(backups().size(), 1);
    EXPECT_EQ(targetRows().size(), 5u);

    const ProgramRun again = run({member});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains("Casos importats: 0")) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains("Casos que ja hi eren: 4")) << again.out.toStdString();
    EXPECT_EQ(targetRows().size(), 5u);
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
        db->execute(QStringLiteral("CREATE TABLE Alumne (%1)").arg(columns.join(u',')));
    }
    const struct {
        QStringList arguments;
        QMap<QString, QString> settings;
        int exitCode;
        QString says;
    } cases[] = {
        {{}, {}, 2, "Ús: tavex-importa [--prova] <fitxer>"},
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
        held->scalar(QStringLiteral("SELECT count(*) FROM Alumne"));
        const ProgramRun refused = run({member});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains("està en ús: tanqueu TAVEX Anàlisi"))
            << refused.err.toStdString();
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
        EXPECT_EQ(killed.exitCode, -1) << stopAt << ": " << killed.out.toStdString();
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
