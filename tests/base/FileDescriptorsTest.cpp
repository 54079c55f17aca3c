// An open file is told apart from another file of the same bytes, on every
// system: what a key change relies on to see that nobody put a file in place
// of the one it read.

#include "base/FileDescriptors.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace tavex;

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
    EXPECT_EQ(readDescriptorAt(fd, first, 4, 5), 4);
    EXPECT_EQ(QByteArray(first, 4), "byte");
    ::close(fd);
}
