/*
 * Checks how start-up and shut-down protect the case and norms databases. Each test builds a data
 * folder the way a normal end leaves it, damages, moves or rewrites files, then runs startUp or
 * shutDown on a Session. It reads the Report's ok flag, text and notice along with the files left
 * on disk. A damaged or changed file is reported with its path and the sound copies stay byte for
 * byte, while a missing file comes back from the newest sound dated copy. treeDigest fingerprints
 * the whole temporary tree, so a refused start can be shown to change nothing; the last tests
 * cover pruning of dated copies and how often the case key is derived.
 */
#include "NormalEnd.h"
#include "base/datafolder/Backups.h"
#include "base/datafolder/DataFiles.h"
#include "base/keys/CaseFileKey.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace tavex;

namespace {

// Each byte is drawn from 0 to 255 by the global generator, so the damage differs from run to run.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, 0);
    for (char &b : bytes)
        b = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

qint64 middleOf(const QString &path)
{
    // Integer division gives a byte offset halfway in: a 10001-byte file gives 5000.
    return QFileInfo(path).size() / 2;
}

QStringList filesIn(const QString &folder)
{
    // Hidden files are included and the names are sorted, so the result compares directly with a
    // sorted expected list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Reads every case as the list does, so that their pages sit in the cache of
// the session's connection.
void showTheList(Session &state)
{
    // Uses the list's ordering so the same pages are read as the list would read them.
    auto rows = state.BDCasos->openQuery(
        QStringLiteral("SELECT * FROM \"Alumne\" ORDER BY \"Inicials\", \"Referència\""));
    int seen = 0;
    // The record-count guard keeps moveFirst off an empty result. The EXPECT_GT then proves at
    // least one named row was really read.
    if (rows->recordCount() > 0)
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            seen += rows->field(alumne::Inicials).toString().isEmpty() ? 0 : 1;
    EXPECT_GT(seen, 0);
}

void setTime(const QString &path, const QDateTime &when)
{
    // setFileTime needs an open file. A failed ASSERT here returns only from this helper, not from
    // the calling test.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

// The data file is damaged while a session holds it open, and the test checks that shut-down
// copies none of it.
TEST(Damage, DamageWrittenDuringASessionIsNeverCopiedOverTheGoodCopies)
{
    // 300 cases whose pages the session reads, then 64 random bytes in the
    // middle; and a file too big for the connection's cache, damaged where
    // the session has not read since start-up.
    struct Case {
        const char *what;
        int cases;
        bool readTheList;
        QByteArray damage;
    } cases[] = {
        {"64 random bytes on a page the session has read", 300, true, randomBytes(64)},
        {"4 KB of zeros on a page the session has not read", 12000, false, QByteArray(4096, 0)},
        {"64 random bytes after the session saved cases", 300, true, randomBytes(64)},
    };
    for (const Case &c : cases) {
        // A fresh folder for each case, after a normal end with c.cases cases.
        AfterNormalEnd run(c.cases);
        // The good copies are captured before the session, so they can be compared after the
        // failed end.
        const QString newestGood = newestBackup(run.paths);
        const QByteArray goodBackup = readAll(newestGood);
        const QByteArray goodAppCopy = readAll(run.paths.appCaseDatabase());
        ASSERT_FALSE(goodAppCopy.isEmpty());

        Session state;
        state.paths = run.paths;
        ASSERT_TRUE(startUp(state, "TOLK").ok()) << c.what;
        // While the session runs, the application-folder copy is absent.
        EXPECT_FALSE(QFileInfo::exists(run.paths.appCaseDatabase()));
        if (c.readTheList)
            showTheList(state);
        // Only the case whose description mentions saving adds cases before the damage.
        if (QByteArray(c.what).contains("saved"))
            addCases(*state.BDCasos, 5, c.cases);
        overwriteAt(run.paths.caseDatabase(), middleOf(run.paths.caseDatabase()), c.damage);
        // Kept to show that shut-down leaves the damaged data file untouched.
        const QByteArray damaged = readAll(run.paths.caseDatabase());

        // The report must refuse and name the data file and the newest good dated copy, in native
        // separators, but not the norms file.
        const Report report = shutDown(state);
        EXPECT_FALSE(report.ok()) << c.what;
        EXPECT_TRUE(report.text.contains("malmesa")) << c.what << ": " << report.text.toStdString();
        EXPECT_TRUE(report.text.contains(QDir::toNativeSeparators(run.paths.caseDatabase())))
            << c.what << ": " << report.text.toStdString();
        EXPECT_TRUE(report.text.contains(QDir::toNativeSeparators(newestGood)))
            << c.what << ": " << report.text.toStdString();
        EXPECT_FALSE(report.text.contains("Barems.mdb")) << c.what << ": the norms are sound";

        EXPECT_FALSE(QFileInfo::exists(run.paths.appCaseDatabase()))
            << c.what << ": no damaged copy in the application folder";
        // The backup folder still holds only the earlier copy, unchanged, so no dated copy of the
        // damage was made.
        EXPECT_EQ(filesIn(backupFolder(run.paths)), QStringList{QFileInfo(newestGood).fileName()})
            << c.what << ": no damaged dated copy";
        EXPECT_EQ(readAll(newestGood), goodBackup) << c.what;
        EXPECT_EQ(newestBackup(run.paths), newestGood) << c.what;
        EXPECT_EQ(readAll(run.paths.caseDatabase()), damaged) << c.what << ": left as it is";
        // The sound norms file is still copied, so the refusal is per file.
        EXPECT_EQ(readAll(run.paths.appNormsDatabase()), readAll(run.paths.normsDatabase()))
            << c.what << ": sound norms copied";
    }
}

TEST(Damage, ANormsFileChangedDuringASessionIsNotCopied)
{
    AfterNormalEnd run;
    Session state;
    state.paths = run.paths;
    ASSERT_TRUE(startUp(state, "TOLK").ok());
    // A well-formed change that the engine's check cannot see, made while
    // the session let go of the file for a moment.
    state.BDBarems->close();
    // Opened directly with no key, the change lands while the session has released the file.
    db::Database::open(run.paths.normsDatabase(), {})->execute("CREATE TABLE Nova (x)");
    state.BDBarems = nullptr;
    // The session is pointed at the changed file again through its own workspace, as if nothing
    // had happened.
    state.BDBarems = &state.EspaiPrincipal->openDatabase(run.paths.normsDatabase(), {});

    const Report report = shutDown(state);
    // The norms copy is withheld and the path reported, while the sound case database is still
    // copied.
    EXPECT_FALSE(report.ok());
    EXPECT_TRUE(report.text.contains(QDir::toNativeSeparators(run.paths.normsDatabase())))
        << report.text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(run.paths.appNormsDatabase()));
    EXPECT_TRUE(QFileInfo::exists(run.paths.appCaseDatabase())) << "the sound cases are copied";
}

TEST(Damage, AStartRefusesADamagedDataFileAndKeepsEveryCopy)
{
    struct Case {
        const char *what;
        const char *file;
        QByteArray damage;
    } cases[] = {
        {"64 random bytes in the case database", "TAVEX-Kelmar.mdb", randomBytes(64)},
        {"4 KB of zeros in the case database", "TAVEX-Kelmar.mdb", QByteArray(4096, 0)},
        {"4 KB of zeros in the norms database", "Barems.mdb", QByteArray(4096, 0)},
    };
    for (const Case &c : cases) {
        AfterNormalEnd run(300);
        // The damaged file is in the data folder, and its copy of the same name is in the
        // application folder.
        const QString file = run.data(QString::fromUtf8(c.file));
        const QString appCopy = run.paths.appFolder + u'/' + QString::fromUtf8(c.file);
        overwriteAt(file, middleOf(file), c.damage);
        // Fingerprint of every file before the start, compared after the refusal.
        const QByteArray before = treeDigest(run.temp.path());

        Session state;
        state.paths = run.paths;
        const Report report = startUp(state, "TOLK");
        EXPECT_FALSE(report.ok()) << c.what;
        EXPECT_TRUE(report.text.contains("malmesa")) << c.what << ": " << report.text.toStdString();
        EXPECT_TRUE(report.text.contains(QDir::toNativeSeparators(file)))
            << c.what << ": " << report.text.toStdString();
        // The refusal names both the damaged file and its application-folder copy.
        EXPECT_TRUE(report.text.contains(QDir::toNativeSeparators(appCopy)))
            << c.what << ": " << report.text.toStdString();
        // No case database is opened, even when the damage is only in the norms file.
        EXPECT_EQ(state.BDCasos, nullptr) << c.what;
        EXPECT_EQ(treeDigest(run.temp.path()), before) << c.what << ": no file changed";
    }
}

TEST(Damage, ARestoredCopyNeverMeetsTheJournalOfTheMissingFile)
{
    // A kill in the middle of a save left a journal; the damaged file was
    // taken away. The program restores its application-folder copy.
    AfterNormalEnd run(300);
    // The kill leaves a journal beside the data file, named with a "-journal" suffix.
    killInTheMiddleOfASave(run.paths.caseDatabase());
    const QString journal = run.paths.caseDatabase() + "-journal";
    const QByteArray journalBytes = readAll(journal);
    // The damaged file is moved out, so only its journal stays in the data folder.
    ASSERT_TRUE(QFile::rename(run.paths.caseDatabase(), run.temp.path("apartat.mdb")));

    Session state;
    state.paths = run.paths;
    const Report report = startUp(state, "TOLK");
    // The start succeeds with a notice naming the restore, its case count and the journal's path.
    ASSERT_TRUE(report.ok()) << report.text.toStdString();
    EXPECT_TRUE(report.notice.contains("S'ha restaurat la còpia del "))
        << report.notice.toStdString();
    EXPECT_TRUE(report.notice.contains(" amb 300 casos.")) << report.notice.toStdString();
    EXPECT_TRUE(report.notice.contains(QDir::toNativeSeparators(journal)))
        << report.notice.toStdString();
    // The journal is moved aside, not deleted. Exactly one "-journal-apartat-" entry in the backup
    // folder holds its bytes, and the notice names it.
    EXPECT_FALSE(QFileInfo::exists(journal));
    QStringList aside = filesIn(backupFolder(run.paths));
    aside.removeIf([](const QString &name) { return !name.contains("-journal-apartat-"); });
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(report.notice.contains(aside[0])) << report.notice.toStdString();
    EXPECT_EQ(readAll(backupFolder(run.paths) + u'/' + aside[0]), journalBytes);
    EXPECT_EQ(state.BDCasos->scalar("SELECT count(*) FROM \"Alumne\"").toInt(), 300);
    EXPECT_TRUE(shutDown(state).ok());
    // After the end the restored file still reads as 300 sound cases out of 300.
    EXPECT_EQ(soundCases(run.paths.caseDatabase()), "ok 300/300");
}

TEST(Damage, TheReadmeRestoreStepsGiveASoundFileAfterAKill)
{
    AfterNormalEnd run(300);
    // The dated copy is chosen before the kill, so it predates the damage.
    const QString dated = newestBackup(run.paths);
    killInTheMiddleOfASave(run.paths.caseDatabase());

    // 1. The program is closed. 2. The damaged file and its journal go out
    // of the data folder. 3. The chosen dated copy comes in under the data
    // file's name. 4. The program starts.
    QDir().mkpath(run.temp.path("guardat"));
    // The data file and any journal or write-ahead file move out together, keeping their suffixes,
    // so none is left to pair with the copied file.
    for (const QString suffix : {"", "-journal", "-wal"}) {
        if (QFileInfo::exists(run.paths.caseDatabase() + suffix)) {
            ASSERT_TRUE(QFile::rename(run.paths.caseDatabase() + suffix,
                                      run.temp.path("guardat/TAVEX-Kelmar.mdb" + suffix)));
        }
    }
    ASSERT_TRUE(QFile::copy(dated, run.paths.caseDatabase()));

    Session state;
    state.paths = run.paths;
    const Report report = startUp(state, "TOLK");
    ASSERT_TRUE(report.ok()) << report.text.toStdString();
    // The data file is present, so the start restores nothing and gives no notice.
    EXPECT_EQ(report.notice, QString());
    EXPECT_TRUE(shutDown(state).ok());
    EXPECT_EQ(soundCases(run.paths.caseDatabase()), "ok 300/300");
}

TEST(Damage, AMissingFileComesBackFromTheNewestSoundCopy)
{
    // Every end failed to write the application folder, whose copy holds 30
    // cases; the dated copies hold 30 and 32, and a newer one is damaged.
    AfterNormalEnd run(30);
    const QString folder = backupFolder(run.paths);
    const QString oldest = folder + "/TAVEX-Kelmar-20260101-100000.mdb";
    const QString good = folder + "/TAVEX-Kelmar-20260102-100000.mdb";
    const QString damaged = folder + "/TAVEX-Kelmar-20260103-100000.mdb";
    // The normal end's dated copy, with 30 cases, is renamed to the oldest dated name.
    ASSERT_TRUE(QFile::rename(newestBackup(run.paths), oldest));
    {
        // Scoped so the database is closed before its file is copied.
        auto cases = db::Database::open(run.paths.caseDatabase(), {.key = "TOLK"});
        // This brings the data file to 32 cases, the count the good and damaged copies receive.
        addCases(*cases, 2, 30);
    }
    ASSERT_TRUE(QFile::copy(run.paths.caseDatabase(), good));
    ASSERT_TRUE(QFile::copy(run.paths.caseDatabase(), damaged));
    overwriteAt(damaged, middleOf(damaged), QByteArray(64, 'x'));
    // The application copy gets a time older than every dated name, so it ranks below them.
    setTime(run.paths.appCaseDatabase(), QDateTime(QDate(2025, 12, 31), QTime(9, 0)));
    ASSERT_TRUE(QFile::remove(run.paths.caseDatabase()));

    Session state;
    state.paths = run.paths;
    const Report report = startUp(state, "TOLK");
    ASSERT_TRUE(report.ok()) << report.text.toStdString();
    // The damaged newest copy is skipped and the 32-case copy restored.
    EXPECT_TRUE(report.notice.startsWith(
        QStringLiteral("S'ha restaurat la còpia del 02/01/2026 10:00:00 amb 32 casos.")))
        << report.notice.toStdString();
    EXPECT_EQ(state.BDCasos->scalar("SELECT count(*) FROM \"Alumne\"").toInt(), 32);
    EXPECT_TRUE(shutDown(state).ok());

    // With no sound copy at all the start refuses and changes nothing.
    ASSERT_TRUE(QFile::remove(run.paths.caseDatabase()));
    const QByteArray damagedBytes = readAll(damaged);
    // Every dated copy and the application copy are overwritten with damaged bytes, leaving no
    // sound source.
    for (const QString &name : filesIn(folder))
        writeAll(folder + u'/' + name, damagedBytes);
    writeAll(run.paths.appCaseDatabase(), damagedBytes);
    const QByteArray before = treeDigest(run.temp.path());
    Session refused;
    refused.paths = run.paths;
    const Report none = startUp(refused, "TOLK");
    // The refusal names the missing data file and the good copy's path, and the digest shows no
    // file changed.
    EXPECT_FALSE(none.ok());
    EXPECT_TRUE(none.text.contains(QDir::toNativeSeparators(run.paths.caseDatabase())))
        << none.text.toStdString();
    EXPECT_TRUE(none.text.contains(QDir::toNativeSeparators(good))) << none.text.toStdString();
    EXPECT_EQ(treeDigest(run.temp.path()), before);
}

TEST(Damage, PruningKeepsTheCopyJustWrittenAndNeverTouchesOthers)
{
    AfterNormalEnd run;
    const QString folder = backupFolder(run.paths);
    // The folder is emptied so that only the names made below are counted.
    for (const QString &name : filesIn(folder))
        QFile::remove(folder + u'/' + name);
    const QDateTime now(QDate(2026, 12, 13), QTime(7, 0));
    // Ten copies named in the future (a clock that was once ahead), twelve
    // in the past, and names of our pattern that no date gives.
    QStringList future, past;
    for (int day = 1; day <= 10; ++day)
        future << backupName(QDateTime(QDate(2027, 1, day), QTime(12, 0)));
    for (int day = 1; day <= 12; ++day)
        past << backupName(QDateTime(QDate(2026, 11, day), QTime(12, 0)));
    const QStringList foreign = {"TAVEX-Kelmar-20261399-120000.mdb",
                                 "TAVEX-Kelmar-20260101-250000.mdb"};
    for (const QString &name : future + past + foreign)
        writeAll(folder + u'/' + name, "copy");

    // 12 past copies plus the new one make 13; the three oldest are pruned, leaving 10. The future
    // and foreign names stay untouched.
    ASSERT_TRUE(writeDatedBackup(run.paths, now));
    const QString written = backupName(now);
    QStringList expected = future + foreign + past.mid(3) + QStringList{written};
    expected.sort();
    EXPECT_EQ(filesIn(folder), expected);
    // The new dated copy holds exactly the data file's bytes.
    EXPECT_EQ(readAll(folder + u'/' + written), readAll(run.paths.caseDatabase()));

    // Only copies named in the future: the new one stays, and they all do.
    for (const QString &name : past.mid(3) + QStringList{written})
        QFile::remove(folder + u'/' + name);
    // With only future-dated and foreign names besides it, the new copy is kept and nothing is
    // pruned: 10 + 2 + 1 files.
    ASSERT_TRUE(writeDatedBackup(run.paths, now));
    EXPECT_EQ(filesIn(folder).size(), future.size() + foreign.size() + 1);
    EXPECT_TRUE(QFileInfo::exists(folder + u'/' + written));
}

TEST(Damage, AUsualStartDerivesTheKeyOnceAndStillRefusesWhatItMust)
{
    // The keys tried; the derivations are one per key tried, the end's
    // check included. A wrong key, and a damaged file or one changed since
    // its copy, are still refused with their messages.
    struct Case {
        const char *what;
        QStringList typed; // asked after the setting "TOLK" (empty: nobody asked)
        const char *setting;
        std::function<void(AfterNormalEnd &)> arrange;
        const char *told; // empty: the start goes on
        // The expected rise in caseKeyDerivations over the start and, when it goes on, the end.
        // With three wrong typed keys the setting counts too, giving 4.
        int derivations;
    } cases[] = {
        {"the setting fits", {}, "TOLK", [](AfterNormalEnd &) {}, "", 1},
        {"a session that saves", {}, "TOLK", [](AfterNormalEnd &) {}, "", 1},
        {"typed after a wrong setting", {"TOLK"}, "ALTRA", [](AfterNormalEnd &) {}, "", 2},
        {"three wrong keys",
         {"A", "B", "C"},
         "ALTRA",
         [](AfterNormalEnd &) {},
         "La clau no és correcta.",
         4},
        {"damaged and unlike its copy",
         {},
         "TOLK",
         [](AfterNormalEnd &run) {
             overwriteAt(run.paths.caseDatabase(), middleOf(run.paths.caseDatabase()),
                         QByteArray(4096, 0));
         },
         "malmesa",
         1},
        {"damaged, and copied by hand over its copy",
         {},
         "TOLK",
         [](AfterNormalEnd &run) {
             overwriteAt(run.paths.caseDatabase(), middleOf(run.paths.caseDatabase()),
                         QByteArray(4096, 0));
             // The damaged file replaces its copy, and the copy gets a newer time. A comparison of
             // the two cannot catch it, yet the start still refuses.
             QFile::remove(run.paths.appCaseDatabase());
             QFile::copy(run.paths.caseDatabase(), run.paths.appCaseDatabase());
             setTime(run.paths.appCaseDatabase(), QDateTime::currentDateTime().addSecs(5));
         },
         "malmesa",
         1},
    };
    for (const Case &c : cases) {
        AfterNormalEnd run(300);
        c.arrange(run);
        Session state;
        state.paths = run.paths;
        // A copy, because the asker consumes the keys one by one.
        QStringList typed = c.typed;
        // Hands out the typed keys in order, then nullopt once they run out, which ends the
        // asking.
        const KeyAsker ask = [&](bool, bool) -> std::optional<GivenKey> {
            if (typed.isEmpty())
                return std::nullopt;
            return GivenKey{typed.takeFirst()};
        };
        const int before = caseKeyDerivations();
        // With no typed keys an empty KeyAsker is passed, so the start cannot ask at all.
        const Report started = startUp(state, c.setting, c.typed.isEmpty() ? KeyAsker() : ask);
        if (QByteArray(c.told).isEmpty()) {
            ASSERT_TRUE(started.ok()) << c.what << ": " << started.text.toStdString();
            // Cases are added before the end; the count still expects one derivation, so the end's
            // check reuses the derived key.
            if (QByteArray(c.what).contains("saves"))
                addCases(*state.BDCasos, 5, 300);
            EXPECT_TRUE(shutDown(state).ok()) << c.what;
            EXPECT_EQ(caseKeyDerivations() - before, c.derivations) << c.what;
            // A start that went on leaves a sound application-folder copy after the end.
            EXPECT_EQ(soundCases(run.paths.appCaseDatabase()).left(3), "ok ") << c.what;
        } else {
            EXPECT_FALSE(started.ok()) << c.what;
            EXPECT_TRUE(started.text.contains(QString::fromUtf8(c.told)))
                << c.what << ": " << started.text.toStdString();
            EXPECT_EQ(caseKeyDerivations() - before, c.derivations) << c.what;
        }
    }
}
