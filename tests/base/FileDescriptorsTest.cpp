// An open file is told apart from another file of the same bytes, on every
// system: what a key change relies on to see that nobody put a file in place
// of the one it read.

#include "base/files/FileDescriptors.h"
#include "base/files/DurableFile.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <thread>
#include <unistd.h>

using namespace tavex;

// Both files hold the same bytes, so isSameFile has to tell them apart by which file the
// descriptor is open on, not by content; a "./" spelling of the same path still matches, and a
// name that does not exist gives false rather than a failure.
TEST(FileDescriptors, AnOpenFileIsItselfAndNoOtherFile)
{
    TempDir temp;
    temp.write("TAVEX-Kelmar.mdb", "same bytes");
    temp.write("còpia.mdb", "same bytes");
    const int fd = openDescriptor(temp.path("TAVEX-Kelmar.mdb"), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(isSameFile(fd, temp.path("TAVEX-Kelmar.mdb")));
    EXPECT_TRUE(isSameFile(fd, temp.path("./TAVEX-Kelmar.mdb")));
    EXPECT_FALSE(isSameFile(fd, temp.path("còpia.mdb")));
    EXPECT_FALSE(isSameFile(fd, temp.path("no-hi-és.mdb")));

    char first[4] = {};
    // Reads 4 bytes at offset 5 and returns how many it read: in "same bytes" offsets 5 to 8 are
    // "byte".
    EXPECT_EQ(readDescriptorAt(fd, first, 4, 5), 4);
    EXPECT_EQ(QByteArray(first, 4), "byte");
    ::close(fd);
}

// A stamp taken twice on an unchanged file compares equal, even with a read in between; a write,
// or another file renamed over the name, must make it differ.
TEST(FileDescriptors, AStampChangesWithAWriteOrAnotherFileInPlaceOnly)
{
    TempDir temp;
    temp.write("TAVEX-Kelmar.mdb", "the cases");
    const QString name = temp.path("TAVEX-Kelmar.mdb");
    const int fd = openDescriptor(name, O_RDONLY);
    ASSERT_GE(fd, 0);
    const std::optional<FileStamp> first = fileStamp(fd);
    ASSERT_TRUE(first.has_value());
    char byte = 0;
    EXPECT_EQ(readDescriptorAt(fd, &byte, 1, 0), 1);
    EXPECT_EQ(fileStamp(fd), first) << "a read is no change";

    // The same size, a later time.
    {
        // Rewriting the first three bytes keeps the 9-byte size, and the modification time is set
        // an hour ahead so the new stamp cannot share the first one's time even if the write lands
        // in the same clock tick.
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write("THE"), 3);
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600),
                                     QFileDevice::FileModificationTime));
    }
    const std::optional<FileStamp> written = fileStamp(fd);
    ASSERT_TRUE(written.has_value());
    EXPECT_NE(written, first);
    EXPECT_EQ(written->size, first->size);

    ::close(fd); // Windows replaces no file held open

    // Another file of the same bytes and time put in its place.
    temp.write("nou.mdb", temp.read("TAVEX-Kelmar.mdb"));
    {
        // The new file gets the same bytes and a time set the same way, so its size matches and
        // only the index is left to tell it from the file first stamped.
        QFile file(temp.path("nou.mdb"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600),
                                     QFileDevice::FileModificationTime));
    }
    // renameOver returns 0 on success, and the name then leads to the new file.
    ASSERT_EQ(renameOver(temp.path("nou.mdb"), name), 0);
    const int other = openDescriptor(name, O_RDONLY);
    ASSERT_GE(other, 0);
    const std::optional<FileStamp> replaced = fileStamp(other);
    ASSERT_TRUE(replaced.has_value());
    EXPECT_NE(replaced->index, first->index);
    ::close(other);
}

TEST(FileDescriptors, AFileHeldAloneOpensForNobodyElseUntilLetGo)
{
#ifndef Q_OS_WIN
    GTEST_SKIP() << "Linux has no sharing modes: the engine's locks hold a file there";
#endif
    TempDir temp;
    temp.write("TAVEX-Kelmar.mdb", "the cases");
    const QString name = temp.path("TAVEX-Kelmar.mdb");
    const int held = openDescriptorAlone(name);
    ASSERT_GE(held, 0);
    // errno is cleared first so the check sees only what the failed open set.
    errno = 0;
    EXPECT_LT(openDescriptor(name, O_RDONLY), 0);
    EXPECT_EQ(errno, EACCES);
    QFile other(name);
    EXPECT_FALSE(other.open(QIODevice::ReadWrite)) << "as the engine opens it";
    EXPECT_TRUE(isSameFile(held, name)) << "its name is still asked about";
    char first[3] = {};
    EXPECT_EQ(readDescriptorAt(held, first, 3, 0), 3);
    ::close(held);
    EXPECT_TRUE(other.open(QIODevice::ReadWrite));
    other.close();

    // A holder of a moment (a virus scanner) is waited for; one that stays
    // is not, for ever.
    std::thread scanner;
    {
        // The promise makes sure the thread has the file open before openDescriptorAlone starts;
        // the thread keeps it for 200 ms, and the open must wait that out and succeed.
        std::promise<void> opened;
        scanner = std::thread([&name, &opened] {
            QFile scanned(name);
            scanned.open(QIODevice::ReadOnly);
            opened.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        });
        opened.get_future().wait();
    }
    const int waited = openDescriptorAlone(name);
    scanner.join();
    EXPECT_GE(waited, 0);
    ::close(waited);
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    // The file stays open through other, so openDescriptorAlone must give up with EACCES, and do
    // so in under 5 seconds instead of waiting for ever.
    QElapsedTimer clock;
    clock.start();
    errno = 0;
    EXPECT_LT(openDescriptorAlone(name), 0);
    EXPECT_EQ(errno, EACCES);
    EXPECT_LT(clock.elapsed(), 5000);
}
