#pragma once

// A part of a test that runs in a process of its own, to be killed halfway:
// the same test program started again for this one test, told by an
// environment variable that it is the child. The child tells its progress
// as numbered lines on its output; the parent reads them and kills it, as
// the system or a power cut would (SIGKILL on Linux, TerminateProcess on
// Windows: nothing of the child's own runs after it).

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdio>

class ChildRun {
public:
    // True in the child run: the test does the child's part and nothing else.
    static bool inChild() { return qEnvironmentVariableIsSet(Variable); }

    // In the child: one step done, `count` so far.
    static void tellProgress(int count)
    {
        std::printf("%s%d\n", Prefix, count);
        std::fflush(stdout);
    }

    // In the parent: starts the running test again as the child, with
    // `variables` added to its environment.
    explicit ChildRun(const QMap<QString, QString> &variables = {})
    {
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (auto it = variables.begin(); it != variables.end(); ++it)
            environment.insert(it.key(), it.value());
        environment.insert(QString::fromLatin1(Variable), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=%1.%2")
                             .arg(QString::fromUtf8(test->test_suite_name()),
                                  QString::fromUtf8(test->name()))});
    }
    ~ChildRun() { killNow(); }
    ChildRun(const ChildRun &) = delete;
    ChildRun &operator=(const ChildRun &) = delete;

    // Waits until the child has told at least `count`; the last count told.
    int waitForProgress(int count, int timeoutMs = 60000)
    {
        while (m_progress < count && m_process.state() != QProcess::NotRunning
               && m_process.waitForReadyRead(timeoutMs))
            readProgress();
        readProgress();
        return m_progress;
    }

    // Kills the child where it is; returns the last count it told before it died.
    int killNow()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
        readProgress();
        return m_progress;
    }

private:
    static constexpr char Variable[] = "TAVEX_TEST_CHILD_RUN";
    static constexpr char Prefix[] = "child progress: ";

    void readProgress()
    {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith(Prefix))
                m_progress = line.mid(qsizetype(sizeof Prefix - 1)).toInt();
        }
    }

    QProcess m_process;
    int m_progress = 0;
};
