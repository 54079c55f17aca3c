/*
 * Checks how the case database TAVEX-Kelmar.mdb and the norms database Barems.mdb move between the
 * application folder "programa" and the data folder "dades". prepareDataFiles brings both into the
 * data folder at start and drops the application copies. writeShutdownCopies writes copies back to
 * the application folder. restoreDataFiles rebuilds a missing data file from a sound copy, and
 * undoRestore reverses that. removeLeftoverCopies clears dead writers' temporaries. Each test
 * works in its own TempDir, and byContent judges copies, failing any copy whose text begins with
 * "bad".
 */
#include "base/datafolder/DataFiles.h"
#include "base/datafolder/Backups.h"
#include "base/files/DurableFile.h"
#include "base/text/SystemErrorText.h"
#include "support/DataFolders.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace tavex;

namespace {

// What lies where before and after preparation: "" is no file, otherwise the
// file's content. Names: C case database, N norms database.
struct Files {
    // "data" fields are the files in dades and "app" fields the files in programa.
    const char *dataC;
    const char *dataN;
    const char *appC;
    const char *appN;
};

struct PreparationCase {
    const char *name;
    // Decides whether dades is made before preparation runs; programa is always made.
    bool dataFolderExists;
    Files before;
    Files after;
};

// In every row the application copies are gone afterwards, and a data file is kept if it was
// there, otherwise taken from its copy. For example, {"c1", "", "c0", "n0"} ends as {"c1", "n0",
// "", ""}.
const PreparationCase preparationCases[] = {
    {"first start: folder made, both files moved in",
     false,
     {"", "", "c0", "n0"},
     {"c0", "n0", "", ""}},
    {"norms missing from the data folder: restored; both copies dropped",
     true,
     {"c1", "", "c0", "n0"},
     {"c1", "n0", "", ""}},
    {"both present: old application copies dropped unread",
     true,
     {"c1", "n1", "c0", "n0"},
     {"c1", "n1", "", ""}},
    {"after a normal end: the same", true, {"c1", "n1", "c1", "n1"}, {"c1", "n1", "", ""}},
    {"a file missing in both places stays missing", true, {"", "n1", "", ""}, {"", "n1", "", ""}},
    {"case missing from the data folder: restored",
     true,
     {"", "n1", "c0", ""},
     {"c0", "n1", "", ""}},
    {"first start with only one file at hand", false, {"", "", "", "n0"}, {"", "n0", "", ""}},
};

void lay(const TempDir &temp, const char *name, const char *content)
{
    // An empty content writes nothing, so that file stays absent.
    if (*content)
        temp.write(name, content);
}

void expectFile(const TempDir &temp, const char *name, const char *content, const char *caseName)
{
    if (*content) {
        EXPECT_EQ(temp.read(name), QByteArray(content)) << caseName << ": " << name;
    } else {
        EXPECT_FALSE(temp.exists(name)) << caseName << ": " << name << " should not exist";
    }
}

AppPaths pathsIn(const TempDir &temp)
{
    // The data folder comes first and the application folder second.
    return AppPaths{temp.path("dades"), temp.path("programa")};
}

// Stands in for the engine: a copy is sound unless its text begins with "bad".
db::FileCheck byContent(const QString &copy, const QString &)
{
    QFile file(copy);
    // A copy that cannot be opened, or that starts with "bad", fails with the message "malmesa"
    // and a size of -1; any other copy passes with its size in bytes. The second argument is
    // ignored.
    if (!file.open(QIODevice::ReadOnly) || file.peek(3) == "bad")
        return {QStringLiteral("malmesa"), -1};
    return {{}, file.size()};
}

// A fixed time keeps time-stamped names predictable, as the set-aside journal's suffix
// -20261213-080000 shows.
const QDateTime now(QDate(2026, 12, 13), QTime(8, 0));

} // namespace

TEST(DataFiles, PreparationPutsBothFilesInTheDataFolder)
{
    for (const PreparationCase &c : preparationCases) {
        TempDir temp;
        QDir().mkpath(temp.path("programa"));
        if (c.dataFolderExists)
            QDir().mkpath(temp.path("dades"));
        lay(temp, "dades/TAVEX-Kelmar.mdb", c.before.dataC);
        lay(temp, "dades/Barems.mdb", c.before.dataN);
        lay(temp, "programa/TAVEX-Kelmar.mdb", c.before.appC);
        lay(temp, "programa/Barems.mdb", c.before.appN);

        prepareDataFiles(pathsIn(temp), byContent, now);

        EXPECT_TRUE(QFileInfo(temp.path("dades")).isDir()) << c.name;
        expectFile(temp, "dades/TAVEX-Kelmar.mdb", c.after.dataC, c.name);
        expectFile(temp, "dades/Barems.mdb", c.after.dataN, c.name);
        expectFile(temp, "programa/TAVEX-Kelmar.mdb", c.after.appC, c.name);
        expectFile(temp, "programa/Barems.mdb", c.after.appN, c.name);
        // Counts every file, hidden ones included, against the data files expected, so a temporary
        // left by a move or copy fails the case.
        EXPECT_EQ(QDir(temp.path("dades")).entryList(QDir::Files | QDir::Hidden).size(),
                  int(*c.after.dataC != 0) + int(*c.after.dataN != 0))
            << c.name << ": no temporary file is left behind";
    }
}

TEST(DataFiles, PreparationSkipsWhatFailsAndKeepsTheCopies)
{
    // The data folder cannot be made (a file has its name): nothing is
    // reported and the application-folder copies stay where they are.
    TempDir temp;
    temp.write("dades", "not a folder");
    temp.write("programa/TAVEX-Kelmar.mdb", "c0");
    temp.write("programa/Barems.mdb", "n0");
    prepareDataFiles(pathsIn(temp), byContent, now);
    EXPECT_EQ(temp.read("programa/TAVEX-Kelmar.mdb"), "c0");
    EXPECT_EQ(temp.read("programa/Barems.mdb"), "n0");
    EXPECT_EQ(temp.read("dades"), "not a folder");
}

TEST(DataFiles, ShutdownCopiesAreByteIdenticalAndReplaceOldOnes)
{
    TempDir temp;
    QByteArray caseBytes;
    // 300000 bytes of the varying pattern char(i * 7), so any byte dropped, moved or cut off shows
    // in the comparison.
    for (int i = 0; i < 300000; ++i)
        caseBytes.append(char(i * 7));
    temp.write("dades/TAVEX-Kelmar.mdb", caseBytes);
    temp.write("dades/Barems.mdb", "normes");
    temp.write("programa/TAVEX-Kelmar.mdb", "an older, longer copy of the cases that must go");

    // An empty string means both copies were written without error.
    EXPECT_EQ(writeShutdownCopies(pathsIn(temp)), QString());
    EXPECT_EQ(temp.read("programa/TAVEX-Kelmar.mdb"), caseBytes);
    EXPECT_EQ(temp.read("programa/Barems.mdb"), "normes");
    // Exactly two files, the copies themselves, with no temporary beside them.
    EXPECT_EQ(QDir(temp.path("programa")).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(DataFiles, AFailedCopyLeavesTheOldCopyWholeAndSaysWhy)
{
    TempDir temp;
    temp.write("dades/TAVEX-Kelmar.mdb", "new");
    temp.write("dades/Barems.mdb", "n");
    // The application folder is a file: nothing can be written into it.
    // Windows calls a path through a file one that does not exist.
#ifdef _WIN32
    const int throughAFile = ENOENT;
#else
    const int throughAFile = ENOTDIR;
#endif
    temp.write("programa", "x");
    const QString error = writeShutdownCopies(pathsIn(temp));
    EXPECT_TRUE(error.contains("TAVEX-Kelmar.mdb")) << error.toStdString();
    // The error names the file and includes the system's text for the errno that a path through a
    // file gives on this platform.
    EXPECT_TRUE(error.contains(systemErrorText(throughAFile))) << error.toStdString(); // in Catalan
    EXPECT_EQ(temp.read("dades/TAVEX-Kelmar.mdb"), "new");

    // A missing source never replaces a good copy with an empty one.
    TempDir other;
    other.write("programa/TAVEX-Kelmar.mdb", "good");
    // copyFileAtomically returns false when its source is missing, and the target keeps its old
    // content.
    EXPECT_FALSE(copyFileAtomically(other.path("dades/TAVEX-Kelmar.mdb"),
                                    other.path("programa/TAVEX-Kelmar.mdb")));
    EXPECT_EQ(other.read("programa/TAVEX-Kelmar.mdb"), "good");
}

TEST(DataFiles, AJournalLeftByAMissingFileIsSetAsideAndAFailedStartPutsItBack)
{
    TempDir temp;
    temp.write("dades/TAVEX-Kelmar.mdb-journal", "journal of the missing file");
    temp.write("dades/Barems.mdb", "n1");
    temp.write("programa/TAVEX-Kelmar.mdb", "c0");
    // A digest of the whole tree, so that the undo can be checked to put back every file exactly.
    const QByteArray before = treeDigest(temp.path());

    const AppPaths paths = pathsIn(temp);
    const RestoredFiles restored = restoreDataFiles(paths, byContent, now);
    EXPECT_EQ(restored.fault, QString());
    // The case file comes from the application copy, and its stray journal is moved into the
    // backups folder under a time-stamped name, so it cannot be applied to the restored file.
    EXPECT_EQ(temp.read("dades/TAVEX-Kelmar.mdb"), "c0");
    EXPECT_FALSE(temp.exists("dades/TAVEX-Kelmar.mdb-journal"));
    const QString aside =
        "dades/Còpies de seguretat/TAVEX-Kelmar.mdb-journal-apartat-20261213-080000";
    EXPECT_EQ(temp.read(aside), "journal of the missing file");
    EXPECT_TRUE(restored.notice.contains(QDir::toNativeSeparators(temp.path(aside))))
        << restored.notice.toStdString();
    // The 2 is the count byContent returns for the copy, which is its size: "c0" is 2 bytes.
    EXPECT_TRUE(restored.notice.contains(" amb 2 casos.")) << restored.notice.toStdString();

    undoRestore(paths, restored);
    EXPECT_EQ(treeDigest(temp.path()), before);

    // Without a sound copy nothing is restored and the journal stays.
    temp.write("programa/TAVEX-Kelmar.mdb", "bad copy");
    const RestoredFiles none = restoreDataFiles(paths, byContent, now);
    EXPECT_TRUE(none.fault.contains("programa")) << none.fault.toStdString();
    EXPECT_TRUE(temp.exists("dades/TAVEX-Kelmar.mdb-journal"));
    EXPECT_FALSE(temp.exists("dades/TAVEX-Kelmar.mdb"));
}

TEST(DataFiles, TheStartRemovesEveryDeadWritersTemporaryInEachFolderItWritesTo)
{
    TempDir temp;
    const AppPaths paths = pathsIn(temp);
    // Above the largest process number Linux gives: never a running program.
    const QString dead = QStringLiteral(".tmp-4194399-Ab12Cd");
    const QString live = QStringLiteral(".tmp-%1-Ab12Cd").arg(QCoreApplication::applicationPid());
    // The backups folder is taken relative to dades so it can join the list of folders to check.
    const QString backups = QDir(paths.dataFolder).relativeFilePath(backupFolder(paths));
    const QStringList folders{"programa", "dades", "dades/" + backups, "dades/Exportació",
                              "dades/Impressions"};
    for (const QString &folder : folders) {
        temp.write(folder + "/TAVEX-Kelmar.mdb" + dead, "cut short");
        temp.write(folder + "/TAVEX-Kelmar.mdb" + live, "being written");
    }
    // Each folder gets a dead writer's temporary and a live one; only the one carrying this
    // process's own number may survive.
    removeLeftoverCopies(paths);
    for (const QString &folder : folders) {
        EXPECT_EQ(
            QDir(temp.path(folder)).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(),
            ("TAVEX-Kelmar.mdb" + live).toStdString())
            << folder.toStdString();
    }
}
