#include "app/StartUp.h"
#include "base/Backups.h"
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "scoring/norms/NormsDatabase.h"
#include "support/BuiltProgram.h"
#include "support/DataFolders.h"
#include "support/JetFixtures.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <functional>
#include <gtest/gtest.h>

using namespace tavex;

namespace {

const QString Question = QStringLiteral(
    "Aquesta carpeta té les bases de dades en format Access (Jet). Voleu convertir-les al format "
    "d'aquest programa? Els fitxers originals es conserven a «Còpies de seguretat».");

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray fixtureBytes(const QString &name)
{
    return bytesOf(jetFixture(name));
}

// Puts `bytes` in the file at `path`, its mode as it was.
void overwrite(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// A data folder (and an empty application folder) under `temp`, holding
// the given Jet fixtures under the data files' names.
AppPaths jetDataFolder(const TempDir &temp, const QString &cases, const QString &norms)
{
    const AppPaths paths{temp.path("dades"), temp.path("programa")};
    QDir().mkpath(paths.dataFolder);
    QDir().mkpath(paths.appFolder);
    // As a team's files arrive: readable by all, as the copy left them.
    const auto readableByAll =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (!cases.isEmpty()) {
        QFile::copy(jetFixture(cases), paths.caseDatabase());
        QFile::setPermissions(paths.caseDatabase(), readableByAll);
    }
    if (!norms.isEmpty()) {
        QFile::copy(jetFixture(norms), paths.normsDatabase());
        QFile::setPermissions(paths.normsDatabase(), readableByAll);
    }
    return paths;
}

// The files of the backups folder whose name starts with `prefix`.
QStringList kept(const AppPaths &paths, const QString &prefix)
{
    return QDir(backupFolder(paths)).entryList({prefix + QStringLiteral("*")}, QDir::Files);
}

int questionsAsked(const MessageBoxRecorder &boxes)
{
    int asked = 0;
    for (const auto &box : boxes.shown)
        if (box.icon == MessageBox::Question && box.text.startsWith(Question))
            ++asked;
    return asked;
}

} // namespace

TEST(JetDataFolder, OneYesTurnsBothJetFilesIntoAWorkingDataFolder)
{
    TempDir temp;
    Session state;
    state.paths = jetDataFolder(temp, "TAVEX-Kelmar.mdb", "Barems.mdb");
    const AppPaths &paths = state.paths;
    MessageBoxRecorder boxes(MessageBox::Yes);

    const Report report = startUp(state, "TOLK");
    ASSERT_TRUE(report.ok()) << report.text.toStdString();
    EXPECT_EQ(questionsAsked(boxes), 1);

    // Every case with its own reference; the file's second 42, a different
    // pupil, under a new number; the row repeated whole, once.
    const std::vector<ExpectedRow> rows = readExpectedCsv(jetFixture("TAVEX-Kelmar.expected.csv"));
    ASSERT_EQ(rows.size(), 302u);
    QMap<qint64, QString> stored;
    auto cases =
        state.BDCasos->openQuery(QStringLiteral("SELECT [Referència], Inicials FROM Alumne"));
    for (; !cases->eof(); cases->moveNext())
        stored.insert(cases->field(0).toLongLong(), cases->field(1).toString());
    EXPECT_EQ(stored.size(), 300);
    QMap<qint64, QString> firstOfNumber;
    QStringList renumberedNames;
    for (size_t r = 1; r < rows.size(); ++r) {
        const qint64 reference = rows[r][0].text.toLongLong();
        if (!firstOfNumber.contains(reference))
            firstOfNumber.insert(reference, rows[r][2].text);
        else if (firstOfNumber.value(reference) != rows[r][2].text)
            renumberedNames << rows[r][2].text;
    }
    for (auto it = firstOfNumber.begin(); it != firstOfNumber.end(); ++it)
        EXPECT_EQ(stored.value(it.key(), "(cap)"), it.value()) << "referència " << it.key();
    ASSERT_EQ(renumberedNames.size(), 1);
    const QList<qint64> extra = [&] {
        QList<qint64> numbers;
        for (auto it = stored.begin(); it != stored.end(); ++it)
            if (!firstOfNumber.contains(it.key()))
                numbers << it.key();
        return numbers;
    }();
    ASSERT_EQ(extra.size(), 1);
    EXPECT_EQ(stored.value(extra.front()), renumberedNames.front());

    // Published norms: no illustrative mark.
    EXPECT_FALSE(norms::hasIllustrativeMark(*state.BDBarems));

    // The originals kept byte for byte, under names that say what they are.
    const QStringList keptCases = kept(paths, "TAVEX-Kelmar (Access) ");
    const QStringList keptNorms = kept(paths, "Barems (Access) ");
    ASSERT_EQ(keptCases.size(), 1);
    ASSERT_EQ(keptNorms.size(), 1);
    const QDir backups(backupFolder(paths));
    EXPECT_EQ(bytesOf(backups.filePath(keptCases.front())), fixtureBytes("TAVEX-Kelmar.mdb"));
    EXPECT_EQ(bytesOf(backups.filePath(keptNorms.front())), fixtureBytes("Barems.mdb"));
    // Kept like every copy of case data there: the user's only.
    for (const QString &name : {keptCases.front(), keptNorms.front()})
        EXPECT_EQ(QFile::permissions(backups.filePath(name)),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
            << name.toStdString();
    // They are no dated copy: a later start never restores a Jet file.
    EXPECT_TRUE(newestBackup(paths).isEmpty()) << newestBackup(paths).toStdString();

    // The report is told at start and written beside the exports, user-only.
    EXPECT_TRUE(report.notice.contains("301")) << report.notice.toStdString();
    const QStringList reports =
        QDir(paths.exportFolder()).entryList({"Importació-*.csv"}, QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    const QString reportFile = QDir(paths.exportFolder()).filePath(reports.front());
    EXPECT_TRUE(report.notice.contains(QDir::toNativeSeparators(reportFile)));
    EXPECT_EQ(QFileInfo(reportFile).permissions() & 0x0077, 0);
    // Nothing of the work left behind.
    EXPECT_EQ(
        QDir(paths.dataFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{"Barems.mdb", "Còpies de seguretat", "Exportació", "TAVEX-Kelmar.mdb"}));

    // A working data folder: it ends normally and the next start asks nothing.
    ASSERT_TRUE(shutDown(state).ok());
    Session again;
    again.paths = paths;
    ASSERT_TRUE(startUp(again, "TOLK").ok());
    EXPECT_EQ(questionsAsked(boxes), 1);
    EXPECT_EQ(again.LlistaCasos->recordCount(), 300);
    EXPECT_TRUE(shutDown(again).ok());
}

TEST(JetDataFolder, OneJetFileBesideOneOfOursConvertsOnlyThatOne)
{
    struct Case {
        const char *name;
        bool jetCases;
    } cases[] = {{"Jet norms beside our case database", false},
                 {"a Jet case database beside our norms", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        Session state;
        state.paths = foldersWithBothDatabases(temp.path());
        const AppPaths &paths = state.paths;
        const QString jet = c.jetCases ? paths.caseDatabase() : paths.normsDatabase();
        QFile::remove(jet);
        QFile::copy(jetFixture(c.jetCases ? "TAVEX-Kelmar.mdb" : "Barems.mdb"), jet);
        const QString ours = c.jetCases ? paths.normsDatabase() : paths.caseDatabase();
        const QByteArray oursBefore = bytesOf(ours);
        MessageBoxRecorder boxes(MessageBox::Yes);

        const Report report = startUp(state, "TOLK");
        ASSERT_TRUE(report.ok()) << report.text.toStdString();
        EXPECT_EQ(questionsAsked(boxes), 1);
        EXPECT_EQ(kept(paths, "TAVEX-Kelmar (Access) ").size(), c.jetCases ? 1 : 0);
        EXPECT_EQ(kept(paths, "Barems (Access) ").size(), c.jetCases ? 0 : 1);
        EXPECT_EQ(state.LlistaCasos->recordCount(), c.jetCases ? 300 : 0);
        // Our illustrative norms stay ours; Jet norms are published ones.
        EXPECT_EQ(norms::hasIllustrativeMark(*state.BDBarems), c.jetCases);
        ASSERT_TRUE(shutDown(state).ok());
        if (c.jetCases) {
            EXPECT_EQ(bytesOf(ours), oursBefore) << "our norms are not rewritten";
        }
    }
}

TEST(JetDataFolder, JetFilesInTheApplicationFolderComeInToo)
{
    TempDir temp;
    Session state;
    state.paths = AppPaths{temp.path("dades"), temp.path("programa")};
    const AppPaths &paths = state.paths;
    QDir().mkpath(paths.appFolder);
    QFile::copy(jetFixture("TAVEX-Kelmar.mdb"), paths.appCaseDatabase());
    QFile::copy(jetFixture("Barems.mdb"), paths.appNormsDatabase());
    MessageBoxRecorder boxes(MessageBox::Yes);

    const Report report = startUp(state, "TOLK");
    ASSERT_TRUE(report.ok()) << report.text.toStdString();
    EXPECT_EQ(state.LlistaCasos->recordCount(), 300);
    const QStringList keptCases = kept(paths, "TAVEX-Kelmar (Access) ");
    ASSERT_EQ(keptCases.size(), 1);
    EXPECT_EQ(bytesOf(QDir(backupFolder(paths)).filePath(keptCases.front())),
              fixtureBytes("TAVEX-Kelmar.mdb"));
    ASSERT_TRUE(shutDown(state).ok());
    // The application folder holds our copies now, as after any normal end.
    EXPECT_EQ(bytesOf(paths.appCaseDatabase()), bytesOf(paths.caseDatabase()));
}

TEST(JetDataFolder, WhatAKilledConversionLeftIsClearedAndNothingElse)
{
    struct Case {
        const char *name;
        bool link; // the work folder's name is a link to a folder of the user's
    } cases[] = {{"a half-written work folder", false}, {"a link in its place", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        Session state;
        state.paths = jetDataFolder(temp, "TAVEX-Kelmar.mdb", "Barems.mdb");
        const QString work = state.paths.dataFolder + "/.Conversió en curs";
        temp.write("altres/meu.txt", "de l'usuari");
        if (c.link)
            QFile::link(temp.path("altres"), work);
        else
            temp.write("dades/.Conversió en curs/TAVEX-Kelmar.mdb", "a mitges");
        MessageBoxRecorder boxes(MessageBox::Yes);

        ASSERT_TRUE(startUp(state, "TOLK").ok());
        EXPECT_FALSE(QFileInfo(work).exists() || QFileInfo(work).isSymLink());
        EXPECT_EQ(temp.read("altres/meu.txt"), "de l'usuari");
        EXPECT_EQ(state.LlistaCasos->recordCount(), 300);
        ASSERT_TRUE(shutDown(state).ok());
    }
}

TEST(JetDataFolder, NoOrAFailureLeavesEveryFileAsItWas)
{
    struct Case {
        const char *name;
        MessageBox::Button answer;
        const char *cases;
        const char *norms;
        const char *says; // what the user is told
        std::function<void(const AppPaths &)> arrange = {};
    } cases[] = {
        {"the user says no", MessageBox::No, "TAVEX-Kelmar.mdb", "Barems.mdb",
         "No s'ha convertit res"},
        {"a truncated case file", MessageBox::Yes, "TAVEX-Kelmar-truncat.mdb", "Barems.mdb",
         "TAVEX-Kelmar.mdb"},
        {"norms missing a column", MessageBox::Yes, "TAVEX-Kelmar.mdb", "Barems-sense-columna.mdb",
         "Desvia"},
        {"a case file missing a column", MessageBox::Yes, "Alumne-sense-columna.mdb", "Barems.mdb",
         "TCas"},
        // Damage found while reading: nothing comes in, the file is named as damaged.
        {"a case file with a damaged data page", MessageBox::Yes, "TAVEX-Kelmar.mdb", "Barems.mdb",
         "TAVEX-Kelmar.mdb» està incomplet o malmès: la pàgina 27 de la taula «Alumne» diu que "
         "té 285 files, que no hi caben.",
         [](const AppPaths &p) { overwrite(p.caseDatabase(), kelmarWithDamagedRowCount()); }},
        {"a case file with a damaged header", MessageBox::Yes, "TAVEX-Kelmar.mdb", "Barems.mdb",
         "TAVEX-Kelmar.mdb» està incomplet o malmès: la seva capçalera no és la d'una base de "
         "dades Access (Jet)",
         [](const AppPaths &p) { overwrite(p.caseDatabase(), kelmarWithDamagedHeader()); }},
        // Both new files are whole by then: they must go, the originals stay.
        {"the originals cannot be kept", MessageBox::Yes, "TAVEX-Kelmar.mdb", "Barems.mdb",
         "Còpies de seguretat",
         [](const AppPaths &p) {
             QFile blocker(backupFolder(p));
             blocker.open(QIODevice::WriteOnly);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        Session state;
        state.paths = jetDataFolder(temp, c.cases, c.norms);
        if (c.arrange)
            c.arrange(state.paths);
        const QByteArray before = treeDigest(temp.path());
        MessageBoxRecorder boxes(c.answer);

        const Report report = startUp(state, "TOLK");
        EXPECT_FALSE(report.ok());
        EXPECT_EQ(questionsAsked(boxes), 1);
        EXPECT_TRUE(report.text.contains(QString::fromUtf8(c.says))) << report.text.toStdString();
        EXPECT_TRUE(report.text.contains("El programa es tancarà")) << report.text.toStdString();
        EXPECT_EQ(state.BDCasos, nullptr);
        EXPECT_EQ(treeDigest(temp.path()), before) << "every file as it was";
    }
}

TEST(JetDataFolder, TheCheckTellsTheJetFilesAndChangesNothing)
{
    TempDir temp;
    const AppPaths paths = jetDataFolder(temp, "TAVEX-Kelmar.mdb", "Barems.mdb");
    const QByteArray before = treeDigest(temp.path());
    const ProgramRun run =
        runBuiltProgram("tavex", {"--check", "-platform", "offscreen"},
                        {.set = {{"TAVEX_DATA_DIR", paths.dataFolder},
                                 {"TAVEX_APP_DIR", paths.appFolder},
                                 {"TAVEX_DB_PASSWORD", "TOLK"}},
                         .unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(Question)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QDir::toNativeSeparators(paths.caseDatabase())))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("tavex-importa")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("Clau")) << "no key is asked for a Jet file";
    EXPECT_EQ(treeDigest(temp.path()), before);
}
