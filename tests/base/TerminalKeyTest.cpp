// A key or password asked on a terminal: whatever signal ends or stops the
// question, the terminal's echo comes back.
#include "base/keys/TerminalKey.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A child asking a key on a pseudo-terminal of its own, as a person's
// shell would give it; the test holds both ends.
class QuestionOnTerminal {
public:
    QuestionOnTerminal()
    {
        if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0)
            return;
        // The test program again, for this test alone, on the terminal:
        // nothing of this threaded process runs in the child but exec.
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QByteArray filter =
            QByteArray("--gtest_filter=") + test->test_suite_name() + '.' + test->name();
        const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
        m_child = ::fork();
        if (m_child == 0) {
            ::setsid();
            ::ioctl(m_slave, TIOCSCTTY, 0);
            ::dup2(m_slave, STDIN_FILENO);
            ::dup2(m_slave, STDOUT_FILENO);
            ::dup2(m_slave, STDERR_FILENO);
            ::setenv(ChildVariable, "1", 1);
            char *const arguments[] = {const_cast<char *>(program.constData()),
                                       const_cast<char *>(filter.constData()), nullptr};
            ::execv(program.constData(), arguments);
            ::_exit(127);
        }
    }
    // In the child: asks, and ends 0 when the answer came back whole.
    [[noreturn]] static void askInChild()
    {
        // Ctrl+\ would leave a core file of the test program.
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        // The test runner may have left these ignored or caught.
        for (const int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP})
            std::signal(signal, SIG_DFL);
        const std::optional<QString> key = tavex::askHiddenOnTerminal("Clau: ");
        ::_exit(key == QStringLiteral("la-clau") ? 0 : 1);
    }
    static bool inChild() { return qEnvironmentVariableIsSet(ChildVariable); }
    ~QuestionOnTerminal()
    {
        if (m_child > 0 && !m_ended) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        ::close(m_master);
        ::close(m_slave);
    }
    bool started() const { return m_child > 0; }

    // Reads the terminal until the question shows.
    bool waitForQuestion()
    {
        QByteArray seen;
        QElapsedTimer waited;
        waited.start();
        while (!seen.contains("Clau: ") && waited.elapsed() < 10000) {
            pollfd readable{m_master, POLLIN, 0};
            if (::poll(&readable, 1, 200) > 0) {
                char bytes[256];
                const ssize_t got = ::read(m_master, bytes, sizeof bytes);
                if (got > 0)
                    seen.append(bytes, got);
            }
        }
        return seen.contains("Clau: ");
    }
    bool echoes() const
    {
        termios now{};
        ::tcgetattr(m_slave, &now);
        return (now.c_lflag & ECHO) != 0;
    }
    void type(const char *line) const { (void)!::write(m_master, line, strlen(line)); }
    void send(int signal) const { ::kill(m_child, signal); }
    // How the child ended.
    int status()
    {
        int status = 0;
        ::waitpid(m_child, &status, 0);
        m_ended = true;
        return status;
    }

private:
    static constexpr char ChildVariable[] = "TAVEX_TEST_QUESTION_CHILD";
    int m_master = -1;
    int m_slave = -1;
    pid_t m_child = -1;
    bool m_ended = false;
};

} // namespace

TEST(TerminalKey, EverySignalAtTheQuestionGivesTheEchoBack)
{
    if (QuestionOnTerminal::inChild())
        QuestionOnTerminal::askInChild();
    for (const int signal : {SIGQUIT, SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        QuestionOnTerminal question;
        ASSERT_TRUE(question.started());
        ASSERT_TRUE(question.waitForQuestion());
        ASSERT_TRUE(question.echoes() == false) << "the question is asked without echo";
        question.send(signal);
        const int status = question.status();
        // Ended by the signal itself, as its default does.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(question.echoes());
    }
}

TEST(TerminalKey, AnAnswerComesBackAndSoDoesTheEcho)
{
    if (QuestionOnTerminal::inChild())
        QuestionOnTerminal::askInChild();
    QuestionOnTerminal question;
    ASSERT_TRUE(question.started());
    ASSERT_TRUE(question.waitForQuestion());
    // A stop the terminal cannot carry out (the child's group has no shell
    // to come back to) leaves the question going on without echo.
    question.send(SIGTSTP);
    ::usleep(100000);
    EXPECT_FALSE(question.echoes());
    question.type("la-clau\n");
    const int status = question.status();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(question.echoes());
}
#endif
