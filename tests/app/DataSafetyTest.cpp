/*
 * Checks that start-up and shutdown never damage the data they guard. A start over a damaged case
 * or norms database must fail, name the file and change no byte in either folder, and a failed
 * first start must remove what it copied in. Other tests cover refusing zero-byte files, removing
 * leftover temporary copies only for processes that are gone or run another program, keeping the
 * newest dated copies, the quick check, and the copies written at closing. Most tests start from
 * AfterNormalEnd and use treeDigest to compare whole folder trees before and after.
 */
#include "NormalEnd.h"
#include "base/database/QuickCheck.h"
#include "base/datafolder/Backups.h"
#include "base/datafolder/ClosingCopies.h"
#include "base/datafolder/DataFiles.h"
#include "casestore/AlumneTable.h"
#include "scoring/norms/NormsDatabase.h"
#include "startup/StartUp.h"
#include "support/DataFolders.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tavex;

namespace {

// A process id that no running process has.
qint64 deadPid()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    process.waitForFinished();
    // A process that has finished may report an id of zero, so 999999 is used in that case.
    const qint64 pid = process.processId() ? process.processId() : 999999;
    return pid;
}

} // namespace

TEST(DataSafety, AFailedStartLeavesBothFoldersAsTheyWere)
{
    // Opens the norms file without options and runs one statement; the cases below use it for
    // CREATE, ALTER, UPDATE and DELETE as well as DROP.
    const auto dropNormsTable = [](const QString &path, const char *sql) {
        auto norms = db::Database::open(path, {});
        norms->execute(QString::fromUtf8(sql));
    };
    // One damage scenario: what labels failure messages, file is the database name, damage gets
    // its full path, and named is extra text the report must hold; QString::contains of an empty
    // text is always true, so an empty named checks only the file name.
    struct Case {
        const char *what;
        const char *file;
        std::function<void(const QString &)> damage;
        const char *named; // a text the report must hold besides the file's name
    } cases[] = {
        {"case database of zero bytes", "TAVEX-Kelmar.mdb",
         [](const QString &p) { writeAll(p, {}); }, "buit"},
        {"case database cut in half", "TAVEX-Kelmar.mdb",
         [](const QString &p) { writeAll(p, readAll(p).left(readAll(p).size() / 2)); }, ""},
        {"case database of random bytes", "TAVEX-Kelmar.mdb",
         [](const QString &p) {
             // 8192 bytes, each drawn from 0 to 255, since bounded's upper limit is exclusive.
             QByteArray bytes(8192, 0);
             for (char &b : bytes)
                 b = char(QRandomGenerator::global()->bounded(256));
             writeAll(p, bytes);
         },
         "file is encrypted or is not a database"},
        {"plain, unencrypted database in place of the case database", "TAVEX-Kelmar.mdb",
         [](const QString &p) {
             // A real case database created with an empty key, so the file is a sound database
             // without encryption.
             QFile::remove(p);
             createCaseDatabase(p, QString());
         },
         "no és la base de dades de casos"},
        {"a folder in place of the case database", "TAVEX-Kelmar.mdb",
         [](const QString &p) {
             // A directory now sits where the file was, under the same path.
             QFile::remove(p);
             QDir().mkpath(p);
         },
         ""},
        {"norms database of zero bytes", "Barems.mdb", [](const QString &p) { writeAll(p, {}); },
         "buit"},
        {"norms database without Centils", "Barems.mdb",
         [&](const QString &p) { dropNormsTable(p, "DROP TABLE \"Centils\""); }, "Centils"},
        {"norms database with a column of Gauss missing", "Barems.mdb",
         [&](const QString &p) {
             // Gauss is rebuilt with three columns, leaving out Desvia, which the report must
             // name.
             dropNormsTable(p, "DROP TABLE \"Gauss\"");
             dropNormsTable(
                 p, "CREATE TABLE \"Gauss\" (\"Edat\" INTEGER, \"Escala\" TEXT, \"Mitjana\" REAL)");
         },
         "Desvia"},
        {"norms database with a coefficient column of Predictors missing", "Barems.mdb",
         [&](const QString &p) {
             // The old table is renamed, a new Predictors is created from predictorsColumns
             // without Item45, and the old one is dropped, so the new table has no rows.
             dropNormsTable(p, "ALTER TABLE \"Predictors\" RENAME TO \"Vella\"");
             QStringList columns = norms::predictorsColumns();
             columns.removeAll(QStringLiteral("Item45"));
             dropNormsTable(
                 p,
                 ("CREATE TABLE \"Predictors\" (" + columns.join(", ") + ")").toUtf8().constData());
             dropNormsTable(p, "DROP TABLE \"Vella\"");
         },
         "Item45"},
        {"norms database without centile rows", "Barems.mdb",
         [&](const QString &p) { dropNormsTable(p, "DELETE FROM \"Centils\""); }, "taula Centils"},
        {"norms database with lower-case scale codes", "Barems.mdb",
         [&](const QString &p) {
             // Only the HVP rows get a lower-case scale code, which the report must quote as
             // Escala=hvp.
             dropNormsTable(
                 p, "UPDATE \"Gauss\" SET \"Escala\" = lower(\"Escala\") WHERE \"Escala\" = 'HVP'");
         },
         "Escala=hvp"},
        {"norms database missing an age", "Barems.mdb",
         [&](const QString &p) { dropNormsTable(p, "DELETE FROM \"Centils\" WHERE \"Edat\" = 7"); },
         "l'edat 7"},
        {"norms database missing a predictor row", "Barems.mdb",
         [&](const QString &p) {
             dropNormsTable(p,
                            "DELETE FROM \"Predictors\" WHERE \"Edat\" = 16 AND \"Tipus\" = 'ALT'");
         },
         "taula Predictors"},
        {"norms database with a centile of 150", "Barems.mdb",
         [&](const QString &p) {
             // The report must identify the bad row by its Edat, Escala and Directa values.
             dropNormsTable(
                 p,
                 "UPDATE \"Centils\" SET \"Centil\" = 150 WHERE \"Edat\" = 5 AND \"Escala\" = 'HM' "
                 "AND \"Directa\" = 54");
         },
         "Edat=5, Escala=HM, Directa=54"},
        {"norms database with a deviation of 0", "Barems.mdb",
         [&](const QString &p) {
             dropNormsTable(
                 p,
                 "UPDATE \"Gauss\" SET \"Desvia\" = 0 WHERE \"Edat\" = 999 AND \"Escala\" = 'PCG'");
         },
         "Edat=999, Escala=PCG"},
    };
    // Each case gets a fresh AfterNormalEnd, so damage from one case never reaches the next.
    for (const Case &c : cases) {
        AfterNormalEnd run;
        c.damage(run.data(QString::fromUtf8(c.file)));
        // The digest is taken after the damage, so equality afterwards shows that startUp itself
        // wrote, renamed and removed nothing.
        const QByteArray before = treeDigest(run.temp.path());
        // The program-folder copy of the same file must exist and stay byte for byte the same, so
        // the failed start must not overwrite it either.
        const QByteArray appCopy = readAll(run.paths.appFolder + u'/' + QString::fromUtf8(c.file));
        ASSERT_FALSE(appCopy.isEmpty()) << c.what;

        Session state;
        state.paths = run.paths;
        const Report report = startUp(state, "TOLK");
        EXPECT_FALSE(report.ok()) << c.what;
        EXPECT_TRUE(report.text.contains(QString::fromUtf8(c.file)))
            << c.what << ": " << report.text.toStdString();
        EXPECT_TRUE(report.text.contains(QString::fromUtf8(c.named)))
            << c.what << ": " << report.text.toStdString();
        // A refused start must leave no case database open in the session.
        EXPECT_EQ(state.BDCasos, nullptr) << c.what;
        EXPECT_EQ(treeDigest(run.temp.path()), before)
            << c.what << ": no file may change, none be written";
        EXPECT_EQ(readAll(run.paths.appFolder + u'/' + QString::fromUtf8(c.file)), appCopy)
            << c.what;
    }
}

TEST(DataSafety, AFailedFirstStartTakesBackWhatItCopiedIn)
{
    // First start: no data folder; the norms copy lacks a table.
    TempDir temp;
    // Only the program folder is made; the data folder does not exist, which makes this a first
    // start.
    const AppPaths paths{temp.path("dades"), temp.path("programa")};
    QDir().mkpath(paths.appFolder);
    createCaseDatabase(paths.appCaseDatabase(), "TOLK");
    makeNorms(paths.appNormsDatabase());
    // The program-folder norms copy loses Predictors, so the start copies files in and then
    // refuses them.
    db::Database::open(paths.appNormsDatabase(), {})->execute("DROP TABLE \"Predictors\"");
    // An equal digest afterwards, with no data folder left, shows that everything copied in was
    // taken back.
    const QByteArray before = treeDigest(temp.path());

    Session state;
    state.paths = paths;
    const Report report = startUp(state, "TOLK");
    EXPECT_FALSE(report.ok());
    EXPECT_TRUE(report.text.contains("Predictors")) << report.text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(paths.dataFolder));
    EXPECT_EQ(treeDigest(temp.path()), before);
}

TEST(DataSafety, OpeningAZeroByteFileRefusesItWithoutWritingToIt)
{
    TempDir temp;
    temp.write("buit.mdb", {});
    // Both exclusive and shared opening must throw a DbError naming the file, and the size must
    // stay 0, so opening never initialises the empty file.
    for (const bool exclusive : {true, false}) {
        try {
            db::Database::open(temp.path("buit.mdb"), {.exclusive = exclusive, .key = "TOLK"});
            ADD_FAILURE() << "a zero-byte file was opened as a database";
        } catch (const db::DbError &error) {
            EXPECT_TRUE(error.engineText().contains("buit.mdb")) << error.what();
        }
        EXPECT_EQ(QFileInfo(temp.path("buit.mdb")).size(), 0);
    }
}

TEST(DataSafety, StartUpRemovesOnlyItsOwnLeftoverTemporaryCopies)
{
    AfterNormalEnd run;
    const QString dead = QString::number(deadPid());
    // The test's own process is running, so a copy carrying its id counts as one still being
    // written.
    const QString alive = QString::number(::getpid());
    // Process numbers are reused: a live process of another program does not
    // keep a leftover, a running TAVEX program of that number does.
    QProcess otherProgram;
    // A live process of another program: a leftover with its id must still be removed.
    otherProgram.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(otherProgram.waitForStarted());
    const QString otherPid = QString::number(otherProgram.processId());
    // Running a copy of sleep from a file named tavex gives a live process that counts as a TAVEX
    // program.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), run.temp.path("tavex")));
    QProcess tavexProgram;
    tavexProgram.start(run.temp.path("tavex"), {QStringLiteral("60")});
    ASSERT_TRUE(tavexProgram.waitForStarted());
    const QString tavexPid = QString::number(tavexProgram.processId());
    const QString backups = backupFolder(run.paths) + u'/';
    // Removed: a known database name plus .tmp- and an id that is dead or belongs to another
    // program, in the program, data or backup folder.
    const QStringList leftovers = {
        run.paths.appFolder + "/TAVEX-Kelmar.mdb.tmp-" + dead,
        run.paths.appFolder + "/Barems.mdb.tmp-" + dead,
        run.paths.dataFolder + "/TAVEX-Kelmar.mdb.tmp-" + dead,
        backups + "TAVEX-Kelmar-20260101-101010.mdb.tmp-" + dead,
        run.paths.appFolder + "/TAVEX-Kelmar.mdb.tmp-" + otherPid,
    };
    // Kept: the own or a TAVEX process id, a non-numeric suffix, an unknown base name, another
    // extension, text after the id, or text between .tmp- and the id.
    const QStringList others = {
        run.paths.appFolder + "/TAVEX-Kelmar.mdb.tmp-" + alive, // a copy being written right now
        run.paths.appFolder + "/Barems.mdb.tmp-" + tavexPid,
        run.paths.appFolder + "/TAVEX-Kelmar.mdb.tmp-abc",
        run.paths.appFolder + "/Altres.mdb.tmp-" + dead,
        run.paths.appFolder + "/TAVEX-Kelmar.mdb.bak",
        run.paths.dataFolder + "/Barems.mdb.tmp-" + dead + ".txt",
        run.paths.dataFolder + "/notes.tmp-" + dead,
        backups + "Barems.mdb.tmp-x" + dead,
    };
    // Every file gets the same content, so a survivor is proved untouched by reading it back.
    for (const QString &file : leftovers + others)
        writeAll(file, "a copy cut short");

    Session state;
    state.paths = run.paths;
    ASSERT_TRUE(startUp(state, "TOLK").ok());
    for (const QString &file : leftovers)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    for (const QString &file : others)
        EXPECT_EQ(readAll(file), "a copy cut short") << file.toStdString();
    EXPECT_TRUE(shutDown(state).ok());
    // Both helpers are killed and awaited, so no sleep process outlives the test.
    otherProgram.kill();
    tavexProgram.kill();
    otherProgram.waitForFinished();
    tavexProgram.waitForFinished();
}

TEST(DataSafety, ANormalEndKeepsTheNewestTenDatedCopiesAndNothingElseChanges)
{
    AfterNormalEnd run;
    const QString folder = backupFolder(run.paths);
    // The first end already left one dated copy, equal to the data file.
    QStringList dated = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(dated.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^TAVEX-Kelmar-\\d{8}-\\d{6}\\.mdb$"))
                    .match(dated[0])
                    .hasMatch())
        << dated[0].toStdString();
    EXPECT_EQ(readAll(folder + u'/' + dated[0]), readAll(run.paths.caseDatabase()));
    // The first dated copy is removed, so after the next end the folder holds the twelve planted
    // copies plus one new one.
    QFile::remove(folder + u'/' + dated[0]);

    // Twelve older dated copies and files of other names.
    for (int day = 1; day <= 12; ++day)
        writeAll(
            folder
                + QStringLiteral("/TAVEX-Kelmar-202001%1-120000.mdb").arg(day, 2, 10, QChar(u'0')),
            "old");
    // These names do not match the exact dated pattern and must never be pruned or changed.
    const QStringList others = {"llegiu-me.txt", "TAVEX-Kelmar-2019.mdb",
                                "TAVEX-Kelmar-20190101-120000.mdb.bak"};
    for (const QString &name : others)
        writeAll(folder + u'/' + name, "mine");

    Session state;
    state.paths = run.paths;
    ASSERT_TRUE(startUp(state, "TOLK").ok());
    ASSERT_TRUE(shutDown(state).ok());
    const QDateTime now = QDateTime::currentDateTime();

    // Names are sorted; the yyyyMMdd-HHmmss stamp makes name order the same as age order.
    dated = QDir(folder).entryList(QDir::Files, QDir::Name);
    dated.removeIf([](const QString &name) {
        return !QRegularExpression(QStringLiteral("^TAVEX-Kelmar-\\d{8}-\\d{6}\\.mdb$"))
                    .match(name)
                    .hasMatch();
    });
    // 12 planted plus 1 new makes 13; keeping ten drops days 01 to 03, so days 04 to 12 fill
    // indices 0 to 8 and the new copy is last.
    ASSERT_EQ(dated.size(), BackupsKept);
    for (int day = 4; day <= 12; ++day)
        EXPECT_EQ(dated[day - 4],
                  QStringLiteral("TAVEX-Kelmar-202001%1-120000.mdb").arg(day, 2, 10, QChar(u'0')));
    const QDateTime written =
        QDateTime::fromString(dated.last().mid(13, 15), QStringLiteral("yyyyMMdd-HHmmss"));
    EXPECT_LE(std::abs(written.secsTo(now)), 60) << dated.last().toStdString();
    EXPECT_EQ(readAll(folder + u'/' + dated.last()), readAll(run.paths.caseDatabase()));
    for (const QString &name : others)
        EXPECT_EQ(readAll(folder + u'/' + name), "mine") << name.toStdString();
    // newestBackup must return the copy just written, the last one by name.
    EXPECT_EQ(newestBackup(run.paths), folder + u'/' + dated.last());
}

TEST(DataSafety, TheQuickCheckFindsDamageThatOpeningMisses)
{
    AfterNormalEnd run(200);
    auto sound = db::Database::open(run.paths.caseDatabase(), {.key = "TOLK"});
    // An empty text means the quick check found no fault.
    EXPECT_EQ(db::quickCheckFault(*sound), QString());
    sound->close();

    // A few bytes flipped in the middle of the last page.
    QByteArray bytes = readAll(run.paths.caseDatabase());
    ASSERT_GT(bytes.size(), 8 * 1024);
    // Inverts four bytes starting 512 before the end; for a file of N bytes these are N-512 to
    // N-509.
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 512 + i] = char(~bytes[bytes.size() - 512 + i]);
    writeAll(run.paths.caseDatabase(), bytes);
    // The damaged file still opens, and only the quick check reports the damage.
    auto damaged = db::Database::open(run.paths.caseDatabase(), {.key = "TOLK"});
    EXPECT_NE(db::quickCheckFault(*damaged), QString());
}

TEST(DataSafety, ClosingCopiesSkipADamagedFileAndNameItsLastGoodCopy)
{
    TempDir temp;
    const AppPaths paths{temp.path("dades"), temp.path("programa")};
    temp.write("dades/TAVEX-Kelmar.mdb", "damaged cases");
    temp.write("dades/Barems.mdb", "damaged norms");
    temp.write("programa/Barems.mdb", "good norms");
    const QDateTime when(QDate(2026, 12, 13), QTime(4, 5, 6));

    // Both databases were opened and both carry a fault text, so neither may be copied, and the
    // report names the case file, says there is no earlier copy, and names the program-folder
    // norms as the last good copy.
    ClosingHealth health{true, true, "database disk image is malformed",
                         "row 3 missing from index"};
    const QString text = writeClosingCopies(paths, health, when);
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(paths.caseDatabase())))
        << text.toStdString();
    EXPECT_TRUE(text.contains("No hi ha cap còpia anterior")) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(paths.appNormsDatabase())))
        << text.toStdString();
    EXPECT_TRUE(text.contains("database disk image is malformed")) << text.toStdString();
    // No damaged content is copied: no case copy appears, the good norms stay, and no backup
    // folder is created.
    EXPECT_FALSE(temp.exists("programa/TAVEX-Kelmar.mdb"));
    EXPECT_EQ(temp.read("programa/Barems.mdb"), "good norms");
    EXPECT_FALSE(QFileInfo::exists(backupFolder(paths)));

    // Sound files: both copied and one dated copy named for the time.
    health = {true, true, {}, {}};
    EXPECT_EQ(writeClosingCopies(paths, health, when), QString());
    EXPECT_EQ(temp.read("programa/TAVEX-Kelmar.mdb"), "damaged cases");
    EXPECT_EQ(temp.read("programa/Barems.mdb"), "damaged norms");
    EXPECT_EQ(readAll(backupFolder(paths) + "/TAVEX-Kelmar-20261213-040506.mdb"), "damaged cases");

    // A database that was never opened is not copied at all.
    temp.write("dades/TAVEX-Kelmar.mdb", "unopened");
    // A default ClosingHealth copies nothing and returns an empty text, so the program copy keeps
    // the earlier content.
    EXPECT_EQ(writeClosingCopies(paths, ClosingHealth{}, when.addSecs(1)), QString());
    EXPECT_EQ(temp.read("programa/TAVEX-Kelmar.mdb"), "damaged cases");
}
