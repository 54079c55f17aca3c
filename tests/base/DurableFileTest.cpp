// A file written beside its target: nothing readable while it is written
// or after a writer was killed, and only a whole file under the target's name.

#include "base/files/DurableFile.h"
#include "base/files/FileDescriptors.h"
#include "base/files/PrivateFiles.h"
#include "support/FileModes.h"
#include "support/FullDisk.h"
#include "support/TempDir.h"
#include "support/UnnamedFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <unistd.h>
#include <utility>

using namespace tavex;

namespace {

// Hidden and system files are listed too, sorted by name, so no temporary escapes the comparisons.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void writeThrough(const DurableFile &file, const QByteArray &bytes)
{
    // Writes the bytes through the temporary's path with a plain QFile, truncating anything
    // already there.
    QFile out(file.path());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        << out.errorString().toStdString();
    ASSERT_EQ(out.write(bytes), bytes.size());
}

// Both ways a file can be written beside its target.
const struct {
    // Label for SCOPED_TRACE, so a failure names the naming in use.
    const char *what;
    DurableFile::Naming naming;
} namings[] = {{"unnamed where possible", DurableFile::Naming::UnnamedWherePossible},
               {"named", DurableFile::Naming::Named}};

} // namespace

TEST(DurableFile, OnlyAWholeFileEverHasAName)
{
    for (const auto &n : namings) {
        SCOPED_TRACE(n.what);
        // Runs once with no target and once over an existing old file, which must survive a write
        // that is given up.
        for (const bool oldFile : {false, true}) {
            SCOPED_TRACE(oldFile ? "over an old file" : "a new file");
            TempDir temp;
            const QString target = temp.path("casos.csv");
            if (oldFile)
                temp.write("casos.csv", "old");
            const QStringList before = entries(temp.path());
            {
                DurableFile file(target, n.naming);
                QString why;
                ASSERT_TRUE(file.create(&why)) << why.toStdString();
                writeThrough(file, "half a file");
                if (n.naming == DurableFile::Naming::UnnamedWherePossible) {
                    // unnamed() must match what this platform supports. Where unnamed files exist,
                    // the folder shows no new entry even while the file is being written.
                    EXPECT_EQ(file.unnamed(), UnnamedFilesHere);
                    if (UnnamedFilesHere) {
                        EXPECT_EQ(entries(temp.path()), before);
                    }
                }
                // Given up (a cancel, an error): the folder as it was.
            }
            // The DurableFile went out of scope without putInPlace, so the folder must be exactly
            // as before.
            EXPECT_EQ(entries(temp.path()), before);
            if (oldFile) {
                EXPECT_EQ(temp.read("casos.csv"), "old");
            }

            DurableFile file(target, n.naming);
            QString why;
            ASSERT_TRUE(file.create(&why)) << why.toStdString();
            writeThrough(file, "the whole file");
            // Only after putInPlace does the content carry the target's name, with owner-only
            // permissions, and with no temporary left beside it.
            ASSERT_TRUE(file.putInPlace(PrivateFileMode, &why)) << why.toStdString();
            EXPECT_EQ(entries(temp.path()), QStringList{"casos.csv"});
            EXPECT_EQ(temp.read("casos.csv"), "the whole file");
            EXPECT_EQ(modeOf(target), PrivateFileBits); // owner only
        }
    }
}

TEST(DurableFile, TheNextWriteRemovesWhatAKilledWriterLeftAndNothingElse)
{
    TempDir temp;
    // Above the largest process number Linux gives: never a running program.
    const QString dead = QStringLiteral("casos.csv.tmp-4194399-Ab12Cd");
    const QString deadJournal = QStringLiteral("Barems.mdb.tmp-4194399-Xy34Zw-journal");
    const QString live =
        QStringLiteral("casos.csv.tmp-%1-Ab12Cd").arg(QCoreApplication::applicationPid());
    // Names without the full form of the two dead names (.tmp- followed by a process number and a
    // six-character part, optionally ending in -journal), an unrelated file, and a live writer's
    // temporary all survive.
    const QStringList kept{"casos.csv.tmp", "casos.csv.tmp-12", "nota.txt", live};
    for (const QString &name : kept + QStringList{dead, deadJournal})
        temp.write(name, "x");

    // The cleaning is done by create() for the whole folder, not just for names built from this
    // target.
    DurableFile file(temp.path("altres.csv"), DurableFile::Naming::Named);
    QString why;
    ASSERT_TRUE(file.create(&why)) << why.toStdString();
    QStringList left = entries(temp.path());
    // Leaves out the new file's own temporary, which create() has just made.
    left.removeOne(QFileInfo(file.path()).fileName());
    QStringList wanted = kept;
    wanted.sort();
    EXPECT_EQ(left, wanted);
}

TEST(DurableFile, AFolderThatCannotTakeTheFileIsToldInCatalan)
{
    TempDir temp;
    DurableFile file(temp.path("no/hi/és.csv"), DurableFile::Naming::UnnamedWherePossible);
    QString why;
    // A missing folder makes create() fail, with the system's reason given in Catalan.
    EXPECT_FALSE(file.create(&why));
    EXPECT_EQ(why, "el fitxer o la carpeta no existeix");
}

TEST(DurableFile, PutInPlaceAsNewNeverReplacesAFile)
{
    for (const auto &n : namings) {
        SCOPED_TRACE(n.what);
        TempDir temp;
        temp.write("informe.pdf", "someone else's");
        {
            DurableFile file(temp.path("informe.pdf"), n.naming);
            QString why;
            ASSERT_TRUE(file.create(&why)) << why.toStdString();
            writeThrough(file, "ours");
            bool taken = false;
            // An existing name is refused: taken is set and the other file stays untouched. A free
            // name then succeeds, with taken left false.
            EXPECT_FALSE(
                file.putInPlaceAsNew(temp.path("informe.pdf"), PrivateFileMode, &taken, &why));
            EXPECT_TRUE(taken);
            EXPECT_EQ(temp.read("informe.pdf"), "someone else's");

            ASSERT_TRUE(
                file.putInPlaceAsNew(temp.path("informe (2).pdf"), PrivateFileMode, &taken, &why))
                << why.toStdString();
            EXPECT_FALSE(taken);
        }
        // Only the two final files remain; the temporary went with the successful placement.
        EXPECT_EQ(entries(temp.path()), (QStringList{"informe (2).pdf", "informe.pdf"}));
        EXPECT_EQ(temp.read("informe (2).pdf"), "ours");
        EXPECT_EQ(modeOf(temp.path("informe (2).pdf")), PrivateFileBits);
    }
}

// The moves a caller makes itself: a rename that replaces, a second name
// that never does.
TEST(DurableFile, RenameOverReplacesAndALinkNeverDoes)
{
    TempDir temp;
    temp.write("nou.mdb", "new");
    temp.write("TAVEX-Kelmar.mdb", "old");
    temp.write("desat.mdb", "kept before");

    // linkFile returns an errno value: EEXIST when the new name is already taken, which leaves
    // that file as it was, and 0 on success.
    EXPECT_EQ(linkFile(temp.path("TAVEX-Kelmar.mdb"), temp.path("desat.mdb")), EEXIST);
    EXPECT_EQ(temp.read("desat.mdb"), "kept before");
    // còpia.mdb becomes a second name for the old file, so it still reads "old" after the rename
    // below replaces the target.
    ASSERT_EQ(linkFile(temp.path("TAVEX-Kelmar.mdb"), temp.path("còpia.mdb")), 0);

    ASSERT_EQ(renameOver(temp.path("nou.mdb"), temp.path("TAVEX-Kelmar.mdb")), 0);
    EXPECT_EQ(temp.read("TAVEX-Kelmar.mdb"), "new");
    EXPECT_EQ(temp.read("còpia.mdb"), "old");
    EXPECT_FALSE(temp.exists("nou.mdb"));

    // With the source gone, renameOver returns ENOENT and the target keeps its content.
    EXPECT_EQ(renameOver(temp.path("nou.mdb"), temp.path("TAVEX-Kelmar.mdb")), ENOENT);
    EXPECT_EQ(temp.read("TAVEX-Kelmar.mdb"), "new");
}

TEST(DurableFile, PutInPlaceLetsGoOfTheTargetOnlyOnceTheNewFileIsWhole)
{
    // Windows replaces no file held open: the holder lets go right before
    // the move, and not a moment before the new file is whole.
    for (const auto &naming : namings) {
        SCOPED_TRACE(naming.what);
        TempDir temp;
        temp.write("TAVEX-Kelmar.mdb", "old");
        const QString target = temp.path("TAVEX-Kelmar.mdb");
        // An open descriptor on the target, which the callback must close.
        int held = openDescriptorAlone(target);
        ASSERT_GE(held, 0);
        DurableFile file(target, naming.naming);
        QString error;
        ASSERT_TRUE(file.create(&error)) << error.toStdString();
        ASSERT_TRUE(file.write("new", &error)) << error.toStdString();
        QByteArray targetThen, newThen;
        // The callback runs inside putInPlace. It closes the held descriptor and records what the
        // target and the new file contain at that moment.
        const bool placed = file.putInPlace(PrivateFileMode, &error, [&] {
            ::close(std::exchange(held, -1));
            targetThen = temp.read("TAVEX-Kelmar.mdb");
            QFile written(file.path());
            if (written.open(QIODevice::ReadOnly))
                newThen = written.readAll();
        });
        // Closes the descriptor if the callback never ran.
        if (held >= 0)
            ::close(held);
        ASSERT_TRUE(placed) << error.toStdString();
        EXPECT_EQ(held, -1) << "never let go of";
        EXPECT_EQ(targetThen, "old") << "let go of after the move";
        EXPECT_EQ(newThen, "new") << "let go of before the new file was whole";
        EXPECT_EQ(temp.read("TAVEX-Kelmar.mdb"), "new");
        EXPECT_EQ(entries(temp.path()), QStringList{"TAVEX-Kelmar.mdb"});
    }
}

TEST(DurableFile, ACopyOrAWriteCutShortLeavesTheOldFileAndNothingElse)
{
    if (!FullDisk::Possible)
        GTEST_SKIP() << "no file size limit to fill the disk with";
    TempDir temp;
    // 64 KiB is more than the 4096-byte limit below, so both the copy and the write are cut short.
    const QByteArray big(64 * 1024, 'c');
    temp.write("origen/TAVEX-Kelmar.mdb", big);
    temp.write("desti/TAVEX-Kelmar.mdb", "the old copy");
    const QString target = temp.path("desti/TAVEX-Kelmar.mdb");
    const std::function<bool(QString *)> writers[] = {
        [&](QString *why) {
            return copyFileAtomically(temp.path("origen/TAVEX-Kelmar.mdb"), target, why);
        },
        [&](QString *why) { return writeFileDurably(target, big, why); },
    };
    for (const auto &write : writers) {
        QString why;
        {
            // The size limit lasts only for this block.
            FullDisk full(4096);
            EXPECT_FALSE(write(&why));
        }
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(temp.read("desti/TAVEX-Kelmar.mdb"), "the old copy");
        EXPECT_EQ(entries(temp.path("desti")), QStringList{"TAVEX-Kelmar.mdb"});
    }
    // With room, the copy replaces it, its user's only whatever the source's mode.
    QFile::setPermissions(temp.path("origen/TAVEX-Kelmar.mdb"),
                          PrivateFileMode | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QString why;
    ASSERT_TRUE(copyFileAtomically(temp.path("origen/TAVEX-Kelmar.mdb"), target, &why))
        << why.toStdString();
    EXPECT_EQ(temp.read("desti/TAVEX-Kelmar.mdb"), big);
    EXPECT_EQ(modeOf(target), PrivateFileBits);
    EXPECT_EQ(entries(temp.path("desti")), QStringList{"TAVEX-Kelmar.mdb"});
}
