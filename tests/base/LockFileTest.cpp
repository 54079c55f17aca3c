// A lock one holder at a time has, and that a killed holder never keeps.

#include "base/files/LockFile.h"
#include "support/ChildRun.h"
#include "support/TempDir.h"

#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace tavex;

TEST(LockFile, OneHolderAtATimeAndAKilledHolderLetsGo)
{
    if (ChildRun::inChild()) {
        // Another process that takes the lock and keeps it until it is killed.
        LockFile lock(qEnvironmentVariable("TAVEX_TEST_LOCK"));
        QString why;
        ChildRun::tellProgress(lock.take(&why) == LockFile::Outcome::Held ? 1 : 2);
        QThread::sleep(120);
        return;
    }
    TempDir temp;
    const QString path = temp.path(".bloqueig");
    QString why;
    {
        // Two holders in one process exclude each other too.
        LockFile first(path), second(path);
        EXPECT_EQ(first.take(&why), LockFile::Outcome::Held) << why.toStdString();
        EXPECT_EQ(second.take(&why), LockFile::Outcome::Taken);
        first.release();
        EXPECT_EQ(second.take(&why), LockFile::Outcome::Held) << why.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path)) << "the file goes with the lock";

    ChildRun child({{"TAVEX_TEST_LOCK", path}});
    ASSERT_EQ(child.waitForProgress(1), 1);
    LockFile mine(path);
    EXPECT_EQ(mine.take(&why), LockFile::Outcome::Taken);
    child.killNow();
    EXPECT_EQ(mine.take(&why), LockFile::Outcome::Held) << why.toStdString();
}
