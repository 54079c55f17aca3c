// tavex-clau, run as a user or a script runs it.
#include "base/database/Database.h"
#include "base/datafolder/Backups.h"
#include "casestore/AlumneTable.h"
#include "support/DataFolders.h"
#include "support/FileModes.h"
#include "support/FullDisk.h"
#include "support/TempDir.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

using namespace tavex;

namespace {

const QString oldKey = QStringLiteral("clau d'abans");
// The new key mixes apostrophes, double quotes and non-ASCII characters, which the sqlcipher test
// has to quote and expectNoKey searches the output for.
const QString newKey = QStringLiteral("l'àvia «Ñú» diu \"''\" 永");
const int Cases = 40;

// A data folder with the case database holding `Cases` cases under `oldKey`,
// and its copy in the application folder, as after a normal end.
struct Folders {
    // temp is declared before paths so it is built first: paths takes its folders from temp.path.
    TempDir temp;
    AppPaths paths{temp.path("dades"), temp.path("programa")};
    Folders()
    {
        QDir().mkpath(paths.dataFolder);
        QDir().mkpath(paths.appFolder);
        createCaseDatabase(paths.caseDatabase(), oldKey);
        // The cases go in under oldKey in one transaction, and the database is closed before the
        // copy so the application folder's file holds all of them.
        auto cases = db::Database::open(paths.caseDatabase(), {.key = oldKey});
        {
            db::Database::Transaction transaction(*cases);
            for (int i = 0; i < Cases; ++i)
                cases->execute("INSERT INTO \"Alumne\" (\"Inicials\") VALUES (?)",
                               {QStringLiteral("Alumne %1").arg(i)});
            transaction.commit();
        }
        cases->close();
        QFile::copy(paths.caseDatabase(), paths.appCaseDatabase());
    }
};

struct ToolRun {
    // -1 also stands for a tool that crashed or was killed, as runTool reports it.
    int exitCode = -1;
    QString out;
};

QProcessEnvironment environment(const AppPaths &paths, const QString &current, const QString &next)
{
    // The tool gets its folders and both keys from the environment, on top of the test's own
    // variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVEX_DATA_DIR", paths.dataFolder);
    env.insert("TAVEX_APP_DIR", paths.appFolder);
    env.insert("TAVEX_DB_PASSWORD", current);
    env.insert("TAVEX_NEW_DB_PASSWORD", next);
    return env;
}

// Runs the tool to its end, with a limit on the size of the files it writes
// when `fileSizeLimit` is set (a full disk, as far as the tool can tell;
// only where FullDisk::Possible).
ToolRun runTool(const AppPaths &paths, const QString &current, const QString &next,
                const QStringList &args = {}, qint64 fileSizeLimit = 0)
{
    QProcess tool;
    tool.setProcessEnvironment(environment(paths, current, next));
    // Merged channels, so out holds what the tool writes to standard output and standard error
    // alike.
    tool.setProcessChannelMode(QProcess::MergedChannels);
#ifndef _WIN32
    if (fileSizeLimit) {
        // Runs in the child before it starts the tool: the soft and hard RLIMIT_FSIZE are both
        // set, so no file the tool writes can grow past fileSizeLimit bytes.
        tool.setChildProcessModifier([fileSizeLimit] {
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
#else
    Q_UNUSED(fileSizeLimit);
#endif
    tool.start(TAVEX_BIN_DIR "/tavex-clau", args);
    tool.waitForFinished(60000);
    // A crash gives -1 instead of an exit code.
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAll())};
}

// What the engine finds in `file` under `key`: the number of cases, or -1
// when the key does not open it.
int casesUnder(const QString &file, const QString &key)
{
    try {
        // Opened shared and read-only, so the count takes no lock and changes no file; a key that
        // does not open the file throws DbError, which becomes -1.
        return db::Database::open(file, {.exclusive = false, .readOnly = true, .key = key})
            ->scalar("SELECT count(*) FROM \"Alumne\"")
            .toInt();
    } catch (const db::DbError &) {
        return -1;
    }
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden files count too, so a leftover scratch file starting with a dot is seen; the sorted
    // relative paths compare directly with an expected list.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A path as the tool shows it, in the system's own spelling.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void expectNoKey(const ToolRun &run)
{
    EXPECT_FALSE(run.out.contains(oldKey)) << "the output shows the current key";
    EXPECT_FALSE(run.out.contains(newKey)) << "the output shows the new key";
}

} // namespace

TEST(KeyChangeTool, RekeysTheDatabaseAndItsCopyAndKeepsADatedBackupUnderTheOldKey)
{
    Folders f;
    // The bytes before the change, to check the backup against.
    const QByteArray before = f.temp.read("dades/TAVEX-Kelmar.mdb");
    const ToolRun run = runTool(f.paths, oldKey, newKey);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    expectNoKey(run);

    // Both the database and its copy open only under the new key, with all 40 cases.
    EXPECT_EQ(casesUnder(f.paths.caseDatabase(), newKey), Cases);
    EXPECT_EQ(casesUnder(f.paths.caseDatabase(), oldKey), -1);
    EXPECT_EQ(casesUnder(f.paths.appCaseDatabase(), newKey), Cases);
    EXPECT_EQ(casesUnder(f.paths.appCaseDatabase(), oldKey), -1);

    // The backup is the file as it was, and the tool says where it is.
    const QString backup = newestBackup(f.paths);
    ASSERT_FALSE(backup.isEmpty());
    QFile saved(backup);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
    EXPECT_TRUE(run.out.contains(shown(backup))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Clau canviada")) << run.out.toStdString();

    // Nothing else is left behind, and the new files are for the owner only.
    EXPECT_EQ(filesUnder(f.temp.path()),
              (QStringList{"dades/Còpies de seguretat/" + QFileInfo(backup).fileName(),
                           "dades/TAVEX-Kelmar.mdb", "programa/TAVEX-Kelmar.mdb"}));
    // Only the owner may read or write the rekeyed files.
    for (const QString &file : {f.paths.caseDatabase(), f.paths.appCaseDatabase()})
        EXPECT_EQ(modeOf(file), PrivateFileBits) << file.toStdString();
}

TEST(KeyChangeTool, TheSqlcipherCommandLineReadsTheFileWithTheNewKey)
{
    const QString sqlcipher = QStandardPaths::findExecutable("sqlcipher");
    if (sqlcipher.isEmpty())
        GTEST_SKIP() << "no sqlcipher command line";
    Folders f;
    ASSERT_EQ(runTool(f.paths, oldKey, newKey).exitCode, 0);
    QProcess reader;
    reader.start(sqlcipher, {f.paths.caseDatabase()});
    QString key = newKey;
    reader.write(
        QStringLiteral("PRAGMA key = '%1';\nSELECT 'casos:' || count(*) FROM \"Alumne\";\n")
            .arg(key.replace("'", "''"))
            .toUtf8());
    reader.closeWriteChannel();
    ASSERT_TRUE(reader.waitForFinished(30000));
    EXPECT_TRUE(reader.readAllStandardOutput().contains("casos:" + QByteArray::number(Cases)));
}

TEST(KeyChangeTool, RekeysABackupFileGivenByName)
{
    Folders f;
    ASSERT_EQ(runTool(f.paths, oldKey, newKey).exitCode, 0);
    const QString backup = newestBackup(f.paths);
    ASSERT_EQ(casesUnder(backup, oldKey), Cases);

    // A second run given the backup's path changes that file's key; the backup folder still holds
    // just that one file, so no backup of the backup is made.
    const ToolRun run = runTool(f.paths, oldKey, newKey, {backup});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    expectNoKey(run);
    EXPECT_EQ(casesUnder(backup, newKey), Cases);
    EXPECT_EQ(casesUnder(backup, oldKey), -1);
    EXPECT_EQ(filesUnder(backupFolder(f.paths)), QStringList{QFileInfo(backup).fileName()})
        << "a backup's key changes in place";
}

TEST(KeyChangeTool, RefusesAndChangesNothing)
{
    struct Case {
        const char *name;
        QString current;
        QString next;
        const char *says;
        bool held = false;
    } cases[] = {
        {"wrong current key", "no és aquesta", newKey, "La clau actual no és correcta."},
        {"new key is the public default", oldKey, "TOLK", "clau per defecte"},
        {"new key is the current one", oldKey, oldKey, "la mateixa"},
        {"held by the running program", oldKey, newKey, "està en ús", true},
    };
    // Each refusal must exit 1, say why, and leave every byte under the temporary folder as it
    // was.
    for (const Case &c : cases) {
        Folders f;
        // Read before the file is held: closing a file in this process would
        // let go of the lock.
        const QByteArray before = treeDigest(f.temp.path());
        std::unique_ptr<db::Database> program;
        if (c.held) // held as the program holds its case database
            program = db::Database::open(f.paths.caseDatabase(), {.key = oldKey});
        const ToolRun run = runTool(f.paths, c.current, c.next);
        // The program lets go of the database before the next case builds its folders.
        program.reset();
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_TRUE(run.out.contains(c.says)) << c.name << ": " << run.out.toStdString();
        EXPECT_EQ(treeDigest(f.temp.path()), before) << c.name;
        EXPECT_FALSE(run.out.contains(newKey)) << c.name << ": the output shows a key";
    }
}

TEST(KeyChangeTool, AFullDiskLeavesTheDatabaseAndItsCopyAsTheyWere)
{
    if (!FullDisk::Possible)
        GTEST_SKIP() << "no file size limit to fill the disk with";
    Folders f;
    const QByteArray database = f.temp.read("dades/TAVEX-Kelmar.mdb");
    const QByteArray copy = f.temp.read("programa/TAVEX-Kelmar.mdb");
    // The file size limit is half the database, so the rekeyed file can never be written whole.
    const ToolRun run = runTool(f.paths, oldKey, newKey, {}, database.size() / 2);
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("No s'ha canviat res") || run.out.contains("com abans"))
        << run.out.toStdString();
    expectNoKey(run);
    EXPECT_EQ(f.temp.read("dades/TAVEX-Kelmar.mdb"), database);
    EXPECT_EQ(f.temp.read("programa/TAVEX-Kelmar.mdb"), copy);
    EXPECT_EQ(filesUnder(f.temp.path()),
              (QStringList{"dades/TAVEX-Kelmar.mdb", "programa/TAVEX-Kelmar.mdb"}))
        << "no partial file is left";
}

TEST(KeyChangeTool, KilledAtAnyMomentItLeavesAWholeDatabase)
{
    // Whenever the tool dies, the database is the old file or the whole new
    // one, never a mix; its copy likewise. The moments spread over a whole run.
    qint64 whole = 0;
    {
        Folders f;
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(runTool(f.paths, oldKey, newKey).exitCode, 0);
        // The length of one full run sets the kill moments: i from 0 to 10 gives a delay of
        // whole*i/10, e.g. 0, 50, ..., 500 ms for a 500 ms run.
        whole = clock.elapsed();
    }
    const int moments = 10;
    int keptOld = 0;
    for (int i = 0; i <= moments; ++i) {
        const qint64 delay = whole * i / moments;
        Folders f;
        QProcess tool;
        tool.setProcessEnvironment(environment(f.paths, oldKey, newKey));
        // Started as runTool starts it, but without waiting, so it can be killed at a chosen
        // moment.
        tool.start(TAVEX_BIN_DIR "/tavex-clau");
        ASSERT_TRUE(tool.waitForStarted());
        QThread::msleep(ulong(delay));
        tool.kill();
        tool.waitForFinished();
        // Each database must open under exactly one of the keys, with all 40 cases.
        const int asOld = casesUnder(f.paths.caseDatabase(), oldKey);
        const int asNew = casesUnder(f.paths.caseDatabase(), newKey);
        EXPECT_TRUE((asOld == Cases && asNew == -1) || (asOld == -1 && asNew == Cases))
            << "killed after " << delay << " ms";
        keptOld += asOld == Cases;
        const int copyOld = casesUnder(f.paths.appCaseDatabase(), oldKey);
        const int copyNew = casesUnder(f.paths.appCaseDatabase(), newKey);
        EXPECT_TRUE((copyOld == Cases && copyNew == -1) || (copyOld == -1 && copyNew == Cases))
            << "killed after " << delay << " ms";
    }
    // At least one kill must have come before the change took, or the test would only ever see
    // finished runs.
    EXPECT_GT(keptOld, 0) << "no kill came before the end";
}

namespace {

// A key none of the runs uses, for a copy the tool must leave alone.
const QString otherKey = QStringLiteral("una clau d'un altre temps");

// Three older dated copies under the old key, one under another key, as a
// data folder has them after some normal ends.
struct WithCopies : Folders {
    QStringList old;
    QString other;
    WithCopies()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // Backups dated 3, 2 and 1 days back; prepend keeps old ordered newest first.
        for (int days : {3, 2, 1}) {
            const QDateTime when = now.addDays(-days);
            EXPECT_TRUE(writeDatedBackup(paths, when));
            old.prepend(backupFolder(paths) + u'/' + backupName(when));
        }
        other = backupFolder(paths) + u'/' + backupName(now.addDays(-4));
        // A copy dated 4 days back, made as a new database under otherKey, so the old key does not
        // open it.
        createCaseDatabase(other, otherKey);
    }
};

} // namespace

TEST(KeyChangeTool, NamesEveryCopyStillUnderTheOldKey)
{
    WithCopies f;
    const ToolRun run = runTool(f.paths, oldKey, newKey);
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    expectNoKey(run);
    const QString backup = newestBackup(f.paths);
    // Only the output from the listing's heading on is searched.
    const QString listed = run.out.mid(run.out.indexOf("encara s'obren amb la clau anterior"));
    // The three older copies and the backup this run made are listed; the other key's copy and the
    // already rekeyed application copy are not, and the --copies run is suggested.
    for (const QString &copy : f.old + QStringList{backup})
        EXPECT_TRUE(listed.contains(shown(copy))) << copy.toStdString() << "\n"
                                                  << run.out.toStdString();
    EXPECT_FALSE(listed.contains(shown(f.other))) << "its key is another one";
    EXPECT_FALSE(listed.contains(shown(f.paths.appCaseDatabase()))) << "it has the new key already";
    EXPECT_TRUE(listed.contains("tavex-clau --copies")) << run.out.toStdString();
}

TEST(KeyChangeTool, WithCopiesEveryCopyButTheNewestBackupGetsTheNewKey)
{
    // In the same run as the database, or in a run after it.
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "after the change" : "with the change");
        WithCopies f;
        // The other key's copy is read first, so it can be shown unchanged after --copies.
        const QByteArray other = f.temp.read(QDir(f.temp.path()).relativeFilePath(f.other));
        if (later) {
            ASSERT_EQ(runTool(f.paths, oldKey, newKey).exitCode, 0);
        }
        const ToolRun run = runTool(f.paths, oldKey, newKey, {"--copies"});
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
        expectNoKey(run);
        // The backup made when the database got its new key.
        const QString kept = newestBackup(f.paths);

        for (const QString &file :
             f.old + QStringList{f.paths.caseDatabase(), f.paths.appCaseDatabase()}) {
            // Every older copy and both databases now open only under the new key.
            EXPECT_EQ(casesUnder(file, newKey), Cases) << file.toStdString();
            EXPECT_EQ(casesUnder(file, oldKey), -1) << file.toStdString();
        }
        // One copy keeps the old key, in case the new one is lost, and the tool says which.
        EXPECT_EQ(casesUnder(kept, oldKey), Cases);
        EXPECT_TRUE(run.out.contains("Es conserva amb la clau anterior")) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(shown(kept))) << run.out.toStdString();
        EXPECT_EQ(f.temp.read(QDir(f.temp.path()).relativeFilePath(f.other)), other);
        // The tree must hold exactly the two databases, the three older copies, the kept backup
        // and the other key's copy, so --copies makes no further backup.
        QStringList expected{"dades/TAVEX-Kelmar.mdb", "programa/TAVEX-Kelmar.mdb"};
        for (const QString &copy : f.old + QStringList{kept, f.other})
            expected << QDir(f.temp.path()).relativeFilePath(copy);
        expected.sort();
        EXPECT_EQ(filesUnder(f.temp.path()).join('\n').toStdString(),
                  expected.join('\n').toStdString())
            << "no scratch file is left";
    }
}

TEST(KeyChangeTool, ACopyThatCannotBeRewrittenStaysAsItWas)
{
    if (!FullDisk::Possible)
        GTEST_SKIP() << "no file size limit to fill the disk with";
    WithCopies f;
    // The database is rekeyed first, so the --copies run only has the older copies left to change.
    ASSERT_EQ(runTool(f.paths, oldKey, newKey).exitCode, 0);
    QMap<QString, QByteArray> before;
    for (const QString &copy : f.old)
        before[copy] = f.temp.read(QDir(f.temp.path()).relativeFilePath(copy));
    // A full disk: no new file can be written whole.
    const ToolRun run = runTool(f.paths, oldKey, newKey, {"--copies"}, before.first().size() / 2);
    // Exit 1 with a message, yet every older copy keeps its bytes and no .tmp file stays behind.
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("No s'ha pogut canviar la clau d'aquestes còpies"))
        << run.out.toStdString();
    expectNoKey(run);
    for (const QString &copy : f.old)
        EXPECT_EQ(f.temp.read(QDir(f.temp.path()).relativeFilePath(copy)), before[copy])
            << copy.toStdString();
    EXPECT_TRUE(filesUnder(f.temp.path()).filter(".tmp").isEmpty());
}
