/*
 * Tests starting the program on a data folder, or an application folder, that holds Access (Jet)
 * databases. The program asks one question and, on a yes, converts both files, keeps byte copies
 * of the originals under "Còpies de seguretat", writes a report beside the exports and opens
 * normally. A no, damaged input or a blocked backup folder must leave a digest of the whole
 * temporary tree unchanged. Further tests cover the --check run, the advice and tools typed in a
 * shell, links to files elsewhere, leftovers of a killed conversion, and the JetReplacement hold
 * that lets only one instance convert a folder. Helpers build folders from fixtures, list the kept
 * copies and count the questions asked.
 */
#include "startup/JetDataFolder.h"
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "base/datafolder/Backups.h"
#include "base/datafolder/JetReplacement.h"
#include "scoring/norms/NormsDatabase.h"
#include "startup/StartUp.h"
#include "support/BuiltProgram.h"
#include "support/ChildRun.h"
#include "support/DataFolders.h"
#include "support/FileModes.h"
#include "support/JetFixtures.h"
#include "support/LinksAndPipes.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tavex;

namespace {

// The exact opening of the conversion question. questionsAsked matches on it, and the --check
// output must contain it.
const QString Question = QStringLiteral(
    "Aquesta carpeta té les bases de dades en format Access (Jet). Voleu convertir-les al format "
    "d'aquest programa? Els fitxers originals es conserven a «Còpies de seguretat».");

// An unreadable or missing file gives an empty array.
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

// Read-write for the owner and read-only for the group and others, as a copied team file arrives.
const auto ReadableByAll =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

// A data folder (and an empty application folder) under `temp`, holding
// the given Jet fixtures under the data files' names.
AppPaths jetDataFolder(const TempDir &temp, const QString &cases, const QString &norms)
{
    // An empty fixture name leaves that database out of the folder.
    const AppPaths paths{temp.path("dades"), temp.path("programa")};
    QDir().mkpath(paths.dataFolder);
    QDir().mkpath(paths.appFolder);
    // As a team's files arrive: readable by all, as the copy left them.
    if (!cases.isEmpty()) {
        QFile::copy(jetFixture(cases), paths.caseDatabase());
        QFile::setPermissions(paths.caseDatabase(), ReadableByAll);
    }
    if (!norms.isEmpty()) {
        QFile::copy(jetFixture(norms), paths.normsDatabase());
        QFile::setPermissions(paths.normsDatabase(), ReadableByAll);
    }
    return paths;
}

// The files of the backups folder whose name starts with `prefix`.
QStringList kept(const AppPaths &paths, const QString &prefix)
{
    // Matches by name prefix, so the part of a kept copy's name that follows the prefix is not
    // checked.
    return QDir(backupFolder(paths)).entryList({prefix + QStringLiteral("*")}, QDir::Files);
}

// The backups folder's one file whose name starts with `prefix`; empty
// (and a failure) when there is not exactly one.
QString keptFile(const AppPaths &paths, const QString &prefix)
{
    const QStringList names = kept(paths, prefix);
    // The expectation fails on zero or several matches. The empty result then makes the caller's
    // byte comparison fail too.
    EXPECT_EQ(names.size(), 1) << prefix.toStdString();
    return names.size() == 1 ? QDir(backupFolder(paths)).filePath(names.front()) : QString();
}

// Only question boxes that start with Question count, so other messages shown during a start are
// ignored.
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
    // The recorder answers Yes to every box shown while it lives.
    MessageBoxRecorder boxes(MessageBox::Yes);

    const Report report = startUp(state, "TOLK", {}, nullptr, nullptr, MessageBox::askedYes);
    ASSERT_TRUE(report.ok()) << report.text.toStdString();
    EXPECT_EQ(questionsAsked(boxes), 1);

    // Every case with its own reference; the file's second 42, a different
    // pupil, under a new number; the row repeated whole, once.
    const std::vector<ExpectedRow> rows = readExpectedCsv(jetFixture("TAVEX-Kelmar.expected.csv"));
    ASSERT_EQ(rows.size(), 302u);
    QMap<qint64, QString> stored;
    auto cases = state.BDCasos->openQuery(
        QStringLiteral("SELECT \"Referència\", \"Inicials\" FROM \"Alumne\""));
    for (; !cases->eof(); cases->moveNext())
        stored.insert(cases->field(0).toLongLong(), cases->field(1).toString());
    EXPECT_EQ(stored.size(), 300);
    QMap<qint64, QString> firstOfNumber;
    QStringList renumberedNames;
    // Row 0 is the header. Column 0 is the reference and column 2 the initials. The first row of
    // each number is the one expected under it, and a later row with the same number but other
    // initials is the pupil who must get a new number.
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
    // The stored references that no file row used: exactly one, the new number given to the second
    // 42.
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
    // The 0x0077 mask keeps the group and others bits, and these must all be clear.
    EXPECT_EQ(QFileInfo(reportFile).permissions() & 0x0077, 0);
    // Nothing of the work left behind.
    EXPECT_EQ(
        QDir(paths.dataFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{"Barems.mdb", "Còpies de seguretat", "Exportació", "TAVEX-Kelmar.mdb"}));

    // A working data folder: it ends normally and the next start asks nothing.
    ASSERT_TRUE(shutDown(state).ok());
    Session again;
    again.paths = paths;
    ASSERT_TRUE(startUp(again, "TOLK", {}, nullptr, nullptr, MessageBox::askedYes).ok());
    // The same recorder still counts 1, so the second start asked nothing.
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
        // Both databases start in the program's own format. The loop then replaces one of them
        // with its Jet fixture.
        state.paths = foldersWithBothDatabases(temp.path());
        const AppPaths &paths = state.paths;
        const QString jet = c.jetCases ? paths.caseDatabase() : paths.normsDatabase();
        QFile::remove(jet);
        QFile::copy(jetFixture(c.jetCases ? "TAVEX-Kelmar.mdb" : "Barems.mdb"), jet);
        const QString ours = c.jetCases ? paths.normsDatabase() : paths.caseDatabase();
        const QByteArray oursBefore = bytesOf(ours);
        MessageBoxRecorder boxes(MessageBox::Yes);

        const Report report = startUp(state, "TOLK", {}, nullptr, nullptr, MessageBox::askedYes);
        ASSERT_TRUE(report.ok()) << report.text.toStdString();
        EXPECT_EQ(questionsAsked(boxes), 1);
        EXPECT_EQ(kept(paths, "TAVEX-Kelmar (Access) ").size(), c.jetCases ? 1 : 0);
        EXPECT_EQ(kept(paths, "Barems (Access) ").size(), c.jetCases ? 0 : 1);
        // The program's own case database in this folder holds no cases, so 300 are expected only
        // when the cases came from Jet.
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
    // Only the application folder holds the Jet files, and the data folder does not exist yet.
    QFile::copy(jetFixture("TAVEX-Kelmar.mdb"), paths.appCaseDatabase());
    QFile::copy(jetFixture("Barems.mdb"), paths.appNormsDatabase());
    MessageBoxRecorder boxes(MessageBox::Yes);

    const Report report = startUp(state, "TOLK", {}, nullptr, nullptr, MessageBox::askedYes);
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
        // The work folder of a conversion, a hidden entry inside the data folder.
        const QString work = state.paths.dataFolder + "/.Conversió en curs";
        // A user's file outside the data folder. It must survive even when the work folder's name
        // links to its folder.
        temp.write("altres/meu.txt", "de l'usuari");
        if (c.link)
            QFile::link(temp.path("altres"), work);
        else
            temp.write("dades/.Conversió en curs/TAVEX-Kelmar.mdb", "a mitges");
        MessageBoxRecorder boxes(MessageBox::Yes);

        ASSERT_TRUE(startUp(state, "TOLK", {}, nullptr, nullptr, MessageBox::askedYes).ok());
        // exists() follows a link, so isSymLink() is checked as well to catch a dangling link left
        // in place.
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
        // An optional step that changes the folder after it is built and before the start.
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
             // A plain file takes the backups folder's name, so the originals cannot be copied
             // there.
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
        // The digest is taken after any damage is arranged, so only the start's own changes could
        // alter it.
        const QByteArray before = treeDigest(temp.path());
        MessageBoxRecorder boxes(c.answer);

        const Report report = startUp(state, "TOLK", {}, nullptr, nullptr, MessageBox::askedYes);
        EXPECT_FALSE(report.ok());
        EXPECT_EQ(questionsAsked(boxes), 1);
        EXPECT_TRUE(report.text.contains(QString::fromUtf8(c.says))) << report.text.toStdString();
        EXPECT_TRUE(report.text.contains("El programa es tancarà")) << report.text.toStdString();
        // The failed start leaves no case database open.
        EXPECT_EQ(state.BDCasos, nullptr);
        EXPECT_EQ(treeDigest(temp.path()), before) << "every file as it was";
    }
}

TEST(JetDataFolder, TheCheckTellsTheJetFilesAndChangesNothing)
{
    TempDir temp;
    const AppPaths paths = jetDataFolder(temp, "TAVEX-Kelmar.mdb", "Barems.mdb");
    const QByteArray before = treeDigest(temp.path());
    // The built program runs with the offscreen platform and every display variable unset, so it
    // cannot open a window. The environment points it at the test folders.
    const ProgramRun run =
        runBuiltProgram("tavex", {"--check", "-platform", "offscreen"},
                        {.set = {{"TAVEX_DATA_DIR", paths.dataFolder},
                                 {"TAVEX_APP_DIR", paths.appFolder},
                                 {"TAVEX_DB_PASSWORD", "TOLK"}},
                         .unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}});
    // A nonzero exit is expected, because Jet files are waiting to be converted.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(Question)) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QDir::toNativeSeparators(paths.caseDatabase())))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("tavex-importa")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("Clau")) << "no key is asked for a Jet file";
    EXPECT_EQ(treeDigest(temp.path()), before);
}

TEST(JetDataFolder, LinkedAccessFilesAreKeptAsCopiesAndWhatTheyNameIsLeftAlone)
{
    // The test is skipped where the system cannot make symbolic links.
    if (!LinksAndPipes::Possible)
        GTEST_SKIP() << "no symbolic links here";
    struct Case {
        const char *name;
        bool relative; // as a link made inside the data folder reads
    } cases[] = {{"relative links", true}, {"absolute links", false}};
    const QStringList names{"TAVEX-Kelmar.mdb", "Barems.mdb"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        Session state;
        state.paths = AppPaths{temp.path("dades"), temp.path("programa")};
        const AppPaths &paths = state.paths;
        QDir().mkpath(paths.dataFolder);
        QDir().mkpath(paths.appFolder);
        // The team's files stay on a USB stick, readable by all; the data
        // folder links to them.
        QDir().mkpath(temp.path("llapis"));
        for (const QString &name : names) {
            ASSERT_TRUE(QFile::copy(jetFixture(name), temp.path("llapis/" + name)));
            QFile::setPermissions(temp.path("llapis/" + name), ReadableByAll);
            // A relative target "../llapis/<name>" is read from inside "dades", so it reaches the
            // same temp/llapis file as the absolute one.
            ASSERT_TRUE(QFile::link(c.relative ? "../llapis/" + name : temp.path("llapis/" + name),
                                    paths.dataFolder + u'/' + name));
        }
        MessageBoxRecorder boxes(MessageBox::Yes);

        const Report report = startUp(state, "TOLK", {}, nullptr, nullptr, MessageBox::askedYes);
        ASSERT_TRUE(report.ok()) << report.text.toStdString();
        EXPECT_EQ(state.LlistaCasos->recordCount(), 300);
        ASSERT_TRUE(shutDown(state).ok());

        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            // The new database took the link's place, not the stick's file.
            const QFileInfo inData(paths.dataFolder + u'/' + name);
            // The entry in the data folder is now a regular file, not the link.
            EXPECT_TRUE(inData.isFile() && !inData.isSymLink());
            const QString onStick = temp.path("llapis/" + name);
            EXPECT_EQ(bytesOf(onStick), fixtureBytes(name));
            // The file on the stick keeps its bytes and its mode, so the conversion did not write
            // through the link.
            EXPECT_EQ(modeOf(onStick), SharedFileBits);
            EXPECT_TRUE(report.notice.contains(
                QStringLiteral("era un enllaç a %1").arg(QDir::toNativeSeparators(onStick))))
                << report.notice.toStdString();
            // Kept as a copy of the bytes: a file of its own, the user's only.
            const QString copy = keptFile(paths, QFileInfo(name).completeBaseName() + " (Access) ");
            EXPECT_FALSE(QFileInfo(copy).isSymLink());
            EXPECT_EQ(bytesOf(copy), fixtureBytes(name));
            EXPECT_EQ(modeOf(copy), PrivateFileBits);
        }
    }
}

namespace {

// The lines of a message that are commands to type.
QStringList commandsIn(const QString &text)
{
    QStringList commands;
    for (const QString &line : text.split(u'\n'))
        if (line.startsWith("tavex-"))
            commands << line;
    return commands;
}

// Runs `command` as a user types it into a shell with the program closed:
// the program's settings, this build's tools first on the path, no
// terminal to ask anything on.
ProgramRun typedInShell(const QString &command, const AppPaths &paths, const QString &configHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This build's tools come first on the path, so they run instead of any installed ones.
    environment.insert("PATH", QStringLiteral(TAVEX_BIN_DIR ":") + environment.value("PATH"));
    environment.insert("TAVEX_DATA_DIR", paths.dataFolder);
    environment.insert("TAVEX_APP_DIR", paths.appFolder);
    environment.insert("TAVEX_DB_PASSWORD", "TOLK");
    // Settings go to a folder of the test's own. TAVEX_SERVIDOR is removed so the inherited
    // environment cannot set it.
    environment.insert(ConfigHomeVariable, configHome);
    environment.remove("TAVEX_SERVIDOR");
    QProcess process;
    process.setProcessEnvironment(environment);
    // setsid puts the shell in a new session with no controlling terminal, so a tool cannot ask on
    // one.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start("/bin/sh", {"-c", command});
    // Waits up to 120000 ms. A timeout or an abnormal end is reported as exit code -1.
    const bool ended = process.waitForFinished(120000);
    return {ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(JetDataFolder, TheAdviceAfterNoBringsEverythingInFollowedWordForWord)
{
    struct Case {
        const char *name;
        bool inApplicationFolder;
    } cases[] = {{"Access files in the data folder", false},
                 {"Access files only in the application folder", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        Session state;
        if (c.inApplicationFolder) {
            state.paths = AppPaths{temp.path("dades"), temp.path("programa")};
            QDir().mkpath(state.paths.appFolder);
            QFile::copy(jetFixture("TAVEX-Kelmar.mdb"), state.paths.appCaseDatabase());
            QFile::copy(jetFixture("Barems.mdb"), state.paths.appNormsDatabase());
        } else {
            state.paths = jetDataFolder(temp, "TAVEX-Kelmar.mdb", "Barems.mdb");
        }
        const AppPaths &paths = state.paths;
        // Answering No makes the start fail and give its advice.
        MessageBoxRecorder boxes(MessageBox::No);
        const Report declined = startUp(state, "TOLK", {}, nullptr, nullptr, MessageBox::askedYes);
        ASSERT_FALSE(declined.ok());

        const QStringList commands = commandsIn(declined.text);
        // The advice holds two commands, one for each database.
        ASSERT_EQ(commands.size(), 2) << declined.text.toStdString();
        for (const QString &command : commands) {
            const ProgramRun run = typedInShell(command, paths, temp.path("config"));
            ASSERT_EQ(run.exitCode, 0) << command.toStdString() << "\n" << run.err.toStdString();
            // Each command's output names the backups folder where it kept the original.
            EXPECT_TRUE(run.out.contains(QDir::toNativeSeparators(backupFolder(paths))))
                << run.out.toStdString();
        }

        // Nothing is left to convert: the program opens on every case and
        // the published norms, and each original is kept as the start keeps it.
        Session after;
        after.paths = paths;
        const Report opened = startUp(after, "TOLK", {}, nullptr, nullptr, MessageBox::askedYes);
        ASSERT_TRUE(opened.ok()) << opened.text.toStdString();
        // The count stays 1 from the declined start, so this start asked nothing.
        EXPECT_EQ(questionsAsked(boxes), 1);
        EXPECT_EQ(after.LlistaCasos->recordCount(), 300);
        EXPECT_FALSE(norms::hasIllustrativeMark(*after.BDBarems));
        EXPECT_EQ(bytesOf(keptFile(paths, "TAVEX-Kelmar (Access) ")),
                  fixtureBytes("TAVEX-Kelmar.mdb"));
        EXPECT_EQ(bytesOf(keptFile(paths, "Barems (Access) ")), fixtureBytes("Barems.mdb"));
        EXPECT_TRUE(shutDown(after).ok());
    }
}

TEST(JetDataFolder, WithTheAccessCaseFileInPlaceTheImportToolTakesOnlyThatFile)
{
    TempDir temp;
    const AppPaths paths = jetDataFolder(temp, "TAVEX-Kelmar.mdb", "");
    struct Case {
        const char *name;
        QString command;
        int exitCode;
        const char *says;
    } cases[] = {
        // The trial reads and tells, and writes nothing.
        {"a trial", "tavex-importa --prova " + paths.caseDatabase(), 0, "Casos per importar: 300"},
        // The team's own cases would be left out.
        {"another file", "tavex-importa " + jetFixture("TAVEX-Kelmar.mdb"), 1,
         "porteu-la primer amb l'ordre «tavex-importa"},
    };
    // One digest taken before both runs, so neither may change any file.
    const QByteArray before = treeDigest(temp.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = typedInShell(c.command, paths, temp.path("config"));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE((run.out + run.err).contains(QString::fromUtf8(c.says)))
            << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(treeDigest(temp.path()), before) << "every file as it was";
    }
}

TEST(JetDataFolder, WhileAFolderIsBeingConvertedNothingElseConvertsIt)
{
    TempDir temp;
    const AppPaths paths = jetDataFolder(temp, "TAVEX-Kelmar.mdb", "Barems.mdb");
    // Another instance is converting the folder.
    JetReplacement other(paths.dataFolder);
    QString why;
    ASSERT_TRUE(other.begin(&why)) << why.toStdString();
    const QByteArray before = treeDigest(temp.path());
    struct Case {
        const char *name;
        std::function<QString()> attempt; // what the user is told
    } cases[] = {
        {"a second instance answering Sí",
         [&] {
             Session state;
             state.paths = paths;
             MessageBoxRecorder boxes(MessageBox::Yes);
             return startUp(state, "TOLK", {}, nullptr, nullptr, MessageBox::askedYes).text;
         }},
        {"the import tool",
         [&] {
             return typedInShell("tavex-importa " + paths.caseDatabase(), paths,
                                 temp.path("config"))
                 .err;
         }},
        {"the norms tool",
         [&] {
             return typedInShell("tavex-barems " + paths.normsDatabase() + u' '
                                     + paths.normsDatabase(),
                                 paths, temp.path("config"))
                 .err;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each attempt must report that the folder is being converted and leave every file as it
        // was.
        const QString told = c.attempt();
        EXPECT_TRUE(told.contains(QStringLiteral("La carpeta %1 s'està convertint")
                                      .arg(QDir::toNativeSeparators(paths.dataFolder))))
            << told.toStdString();
        EXPECT_EQ(treeDigest(temp.path()), before) << "every file as it was";
    }
}

TEST(JetDataFolder, TwoInstancesAnsweringSiAtOnceConvertTheFolderOnce)
{
    // The outcomes a child tells.
    enum { Ready = 1, Converted = 10, ToldBusy = 20, ToldConvertedMeanwhile = 30, Failed = 90 };
    // The same test runs again in each child process, and this branch is the child's part.
    if (ChildRun::inChild()) {
        // One instance: the question asked, it waits for the other's too,
        // then both convert.
        const AppPaths paths{qEnvironmentVariable("TAVEX_TEST_DATA"),
                             qEnvironmentVariable("TAVEX_TEST_APP")};
        // The Jet files are looked up before Ready is reported. Both children therefore hold lists
        // found before either one converts.
        const JetDataFiles found = findJetDataFiles(paths);
        ChildRun::tellProgress(Ready);
        // Polls every 200 microseconds until the parent writes the go file.
        while (!QFileInfo::exists(qEnvironmentVariable("TAVEX_TEST_GO")))
            QThread::usleep(200);
        const JetConversion done =
            convertJetDataFiles(paths, found, "TOLK", QDateTime::currentDateTime());
        // The fault text decides the outcome: empty means converted. Another text means the child
        // found the folder busy or already converted, or failed, in which case the fault is
        // printed.
        const int outcome = done.fault.isEmpty()                       ? Converted
                            : done.fault.contains("s'està convertint") ? ToldBusy
                            : done.fault.contains("ja no és en format Access")
                                ? ToldConvertedMeanwhile
                                : Failed;
        if (outcome == Failed)
            std::fprintf(stderr, "%s\n", qPrintable(done.fault));
        ChildRun::tellProgress(outcome);
        return;
    }
    TempDir temp;
    const AppPaths paths = jetDataFolder(temp, "TAVEX-Kelmar.mdb", "Barems.mdb");
    const QMap<QString, QString> settings{{"TAVEX_TEST_DATA", paths.dataFolder},
                                          {"TAVEX_TEST_APP", paths.appFolder},
                                          {"TAVEX_TEST_GO", temp.path("som-hi")}};
    {
        // Both children must report Ready before the go file is written, so both start converting
        // at once.
        ChildRun first(settings), second(settings);
        ASSERT_EQ(first.waitForProgress(Ready), Ready);
        ASSERT_EQ(second.waitForProgress(Ready), Ready);
        temp.write("som-hi", "");
        QList<int> outcomes{first.waitForProgress(Converted), second.waitForProgress(Converted)};
        // Sorting makes the order in which the children finish irrelevant. Converted (10) must be
        // first, and the other must be 20 or 30. For example, {30, 10} sorts to {10, 30}, which
        // passes, while {10, 10} would mean a second conversion.
        std::sort(outcomes.begin(), outcomes.end());
        EXPECT_EQ(outcomes.front(), Converted);
        EXPECT_TRUE(outcomes.back() == ToldBusy || outcomes.back() == ToldConvertedMeanwhile)
            << outcomes.back();
    }
    // The ChildRun objects end with the block above, before the go file is removed.
    QFile::remove(temp.path("som-hi"));

    // Nothing damaged: one kept copy of each original, nothing of the work
    // left, and the folder opens on every case.
    EXPECT_EQ(bytesOf(keptFile(paths, "TAVEX-Kelmar (Access) ")), fixtureBytes("TAVEX-Kelmar.mdb"));
    EXPECT_EQ(bytesOf(keptFile(paths, "Barems (Access) ")), fixtureBytes("Barems.mdb"));
    EXPECT_EQ(
        QDir(paths.dataFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList{"Barems.mdb", "Còpies de seguretat", "Exportació", "TAVEX-Kelmar.mdb"}));
    Session state;
    state.paths = paths;
    MessageBoxRecorder boxes(MessageBox::Yes);
    const Report report = startUp(state, "TOLK", {}, nullptr, nullptr, MessageBox::askedYes);
    ASSERT_TRUE(report.ok()) << report.text.toStdString();
    // Nothing is left to convert, so no question is asked.
    EXPECT_EQ(questionsAsked(boxes), 0);
    EXPECT_EQ(state.LlistaCasos->recordCount(), 300);
    EXPECT_TRUE(shutDown(state).ok());
}
