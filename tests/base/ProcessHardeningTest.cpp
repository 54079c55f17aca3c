#include "base/keys/ProcessHardening.h"
#include "base/keys/CaseKey.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tavex;

#ifdef _WIN32
TEST(ProcessHardening, LeavesNoCrashReportOfTheMemory)
{
    // The error mode is the whole process's: the test program's is put back.
    const UINT saved = ::SetErrorMode(0);
    EXPECT_TRUE(hardenProcess());
    const UINT mode = ::GetErrorMode();
    ::SetErrorMode(saved);
    EXPECT_EQ(mode & SEM_NOGPFAULTERRORBOX, UINT(SEM_NOGPFAULTERRORBOX)) << "no crash dialog";
    EXPECT_EQ(mode & SEM_FAILCRITICALERRORS, UINT(SEM_FAILCRITICALERRORS))
        << "no message box for a missing disk";
}
#else
TEST(ProcessHardening, LeavesNoCoreFileAndNoMemoryForOthersToRead)
{
    // In a child of its own: the test program itself stays debuggable.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Start from a process that would dump, whatever the test runner set.
        rlimit core{};
        ::getrlimit(RLIMIT_CORE, &core);
        core.rlim_cur = core.rlim_max;
        ::setrlimit(RLIMIT_CORE, &core);
        ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        int faults = hardenProcess() ? 0 : 1;
        if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0)
            faults |= 2;
        if (::getrlimit(RLIMIT_CORE, &core) != 0 || core.rlim_cur != 0 || core.rlim_max != 0)
            faults |= 4;
        ::_exit(faults);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: refused, 2: still dumpable, 4: core limit not 0";
}
#endif

TEST(ProcessHardening, AWipedKeyIsZeroedButOtherHoldersKeepTheirText)
{
    const QString text = QStringLiteral("clau de l'equip");
    {
        QString own(text.constData(), text.size());
        const QChar *chars = own.constData();
        wipeSecret(own);
        EXPECT_TRUE(own.isEmpty());
        // The zeroed buffer stays with the string until it goes.
        for (qsizetype i = 0; i < text.size(); ++i)
            EXPECT_EQ(chars[i], QChar(u'\0')) << i;
    }
    {
        QByteArray own = text.toUtf8();
        const char *bytes = own.constData();
        const qsizetype size = own.size();
        wipeSecret(own);
        EXPECT_TRUE(own.isEmpty());
        for (qsizetype i = 0; i < size; ++i)
            EXPECT_EQ(bytes[i], '\0') << i;
    }
    {
        QString own(text.constData(), text.size());
        const QString other = own; // shared: someone else's text too
        wipeSecret(own);
        EXPECT_TRUE(own.isEmpty());
        EXPECT_TRUE(other == text);
    }
    {
        QString fixed = defaultCaseKey(); // static text
        wipeSecret(fixed);
        EXPECT_TRUE(fixed.isEmpty());
        EXPECT_TRUE(defaultCaseKey() == QStringLiteral("TOLK"));
    }
}
