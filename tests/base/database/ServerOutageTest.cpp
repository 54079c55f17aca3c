// The team's server out of reach: one that takes connections and never
// answers, a stopped server or session, a slow statement, a restart. Each
// call ends within the time limit with an error of its own kind, or is got
// over unseen, and a transaction it broke leaves nothing behind. The
// server is a cluster of the test's own, which it stops and restarts.
// Linux only, as the server tests.
#ifndef _WIN32

#include "base/database/Cursor.h"
#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "support/PgServer.h"
#include "support/ServerWaitLimit.h"
#include "support/SilentListener.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sys/types.h>

using namespace tavex;

namespace {

constexpr int Limit = 2;

struct Failure {
    std::optional<db::DbError> error;
    qint64 ms = 0;
};

// What `step` throws, and how long it took.
Failure failureOf(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    Failure failure;
    try {
        step();
    } catch (const db::DbError &error) {
        failure.error = error;
    }
    failure.ms = timer.elapsed();
    return failure;
}

// Ended within the limit, told as a server that does not answer.
void expectNoAnswerInTime(const Failure &failure)
{
    ASSERT_TRUE(failure.error) << "no error, after " << failure.ms << " ms";
    EXPECT_EQ(failure.error->kind(), db::ErrorKind::NoAnswer)
        << failure.error->engineText().toStdString();
    EXPECT_LT(failure.ms, Limit * 1000 + ServerWaitLimit::Margin);
    EXPECT_TRUE(engineErrorText(QStringLiteral("No s'ha pogut desar el cas."), *failure.error)
                    .contains(QStringLiteral("El servidor de l'equip no respon")));
}

// A process of the server stopped, as a hung machine leaves it, until the
// object goes or resume() is called.
class Stopped {
public:
    explicit Stopped(qint64 pid) : m_pid(pid_t(pid)) { ::kill(m_pid, SIGSTOP); }
    ~Stopped() { resume(); }
    Stopped(const Stopped &) = delete;
    Stopped &operator=(const Stopped &) = delete;
    void resume()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGCONT);
        m_pid = 0;
    }

private:
    pid_t m_pid;
};

TEST(SilentServer, EndsTheConnectionWithinTheLimit)
{
    const ServerWaitLimit limit(Limit);
    TempDir folder;
    const SilentListener onLoopback;
    const SilentListener onSocket(folder.path());
    const struct {
        const char *name;
        const SilentListener &listener;
    } cases[] = {{"on the loopback address", onLoopback}, {"on a Unix socket", onSocket}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.listener.conninfo().isEmpty());
        expectNoAnswerInTime(failureOf([&] { db::Database::connect(c.listener.conninfo()); }));
    }
}

class ServerOutage : public ::testing::Test {
protected:
    void SetUp() override
    {
        bool missing = false;
        QString why;
        if (!m_server.start(&missing, &why)) {
            if (missing)
                GTEST_SKIP() << why.toStdString();
            FAIL() << "the cluster did not start: " << why.toStdString();
        }
        m_conninfo = m_server.freshDatabase(&why);
        ASSERT_FALSE(m_conninfo.isEmpty()) << why.toStdString();
        m_db = db::Database::connect(m_conninfo);
        m_db->execute(QStringLiteral("CREATE TABLE \"Cas\" (\"Nom\" text)"));
        m_db->execute(QStringLiteral("INSERT INTO \"Cas\" VALUES ('primer')"));
    }

    QStringList names()
    {
        QStringList found;
        auto cursor = m_db->openCursor(QStringLiteral("SELECT \"Nom\" FROM \"Cas\" ORDER BY 1"));
        while (cursor->next())
            found << cursor->value(0).toString();
        return found;
    }
    qint64 session()
    {
        return m_db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    }
    void insert(const QString &name)
    {
        m_db->execute(QStringLiteral("INSERT INTO \"Cas\" VALUES (?)"), {name});
    }
    // The rest of a transaction whose connection went goes nowhere else:
    // told as a lost connection, for the caller to decide.
    void expectRestLost(db::Database::Transaction &save)
    {
        const Failure rest = failureOf([&] {
            insert(QStringLiteral("tercer"));
            save.commit();
        });
        ASSERT_TRUE(rest.error);
        EXPECT_EQ(rest.error->kind(), db::ErrorKind::Gone)
            << rest.error->engineText().toStdString();
    }
    void restart()
    {
        QString why;
        ASSERT_TRUE(m_server.restart(&why)) << why.toStdString();
    }

    const ServerWaitLimit m_limit{Limit};
    PgServer m_server;
    QString m_conninfo;
    std::unique_ptr<db::Database> m_db;
};

TEST_F(ServerOutage, StoppedServerEndsANewConnectionWithinTheLimit)
{
    {
        Stopped server(m_server.postmasterPid());
        expectNoAnswerInTime(failureOf([&] { db::Database::connect(m_conninfo); }));
        // An open session is a process of its own, and goes on.
        EXPECT_EQ(names(), QStringList{"primer"});
    }
    EXPECT_NO_THROW(db::Database::connect(m_conninfo));
}

TEST_F(ServerOutage, StoppedSessionEndsTheStatementAndTheNextWorkGoesOn)
{
    const qint64 first = session();
    {
        Stopped stopped(first);
        expectNoAnswerInTime(failureOf([&] { names(); }));
    }
    EXPECT_EQ(names(), QStringList{"primer"});
    EXPECT_NE(session(), first);
}

TEST_F(ServerOutage, StoppedSessionLosesItsTransactionWhole)
{
    {
        db::Database::Transaction save(*m_db);
        insert(QStringLiteral("a mitges"));
        Stopped stopped(session());
        expectNoAnswerInTime(failureOf([&] { insert(QStringLiteral("segon")); }));
        expectRestLost(save);
    }
    EXPECT_EQ(names(), QStringList{"primer"});
}

TEST_F(ServerOutage, RollbackOnAStoppedSessionEndsWithinTheLimit)
{
    std::optional<Stopped> stopped;
    QElapsedTimer timer;
    {
        db::Database::Transaction save(*m_db);
        insert(QStringLiteral("a mitges"));
        stopped.emplace(session());
        timer.start();
        // Left without a commit: its rollback must neither throw nor hang.
    }
    EXPECT_LT(timer.elapsed(), Limit * 1000 + ServerWaitLimit::Margin);
    stopped.reset();
    EXPECT_EQ(names(), QStringList{"primer"});
}

TEST_F(ServerOutage, ServerGivesUpASlowStatementAndTheSessionStays)
{
    const qint64 first = session();
    const Failure slow = failureOf([&] { m_db->scalar(QStringLiteral("SELECT pg_sleep(60)")); });
    expectNoAnswerInTime(slow);
    ASSERT_TRUE(slow.error);
    EXPECT_EQ(slow.error->serverState(), "57014");
    EXPECT_EQ(session(), first);
}

// A read whose connection is cut off halfway is run once more on a new
// one, unseen; a write is not, as whether it was done is not known.
TEST_F(ServerOutage, ReadCutOffHalfwayIsRunAgainAndAWriteIsNot)
{
    auto admin = db::Database::connect(m_conninfo);
    // Cuts the session off once it is running a statement that sleeps.
    const auto cutOff = [&](qint64 pid) {
        return std::async(std::launch::async, [&admin, pid] {
            for (int tries = 0; tries < 250; ++tries) {
                if (admin
                        ->scalar(QStringLiteral("SELECT pg_terminate_backend(pid) FROM "
                                                "pg_stat_activity WHERE pid = ? AND state = "
                                                "'active' AND query LIKE '%pg_sleep%'"),
                                 {pid})
                        .toBool())
                    return;
                QThread::msleep(20);
            }
        });
    };
    {
        auto cut = cutOff(session());
        EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM \"Cas\", pg_sleep(1.5)"))
                      .toLongLong(),
                  1);
    }
    {
        auto cut = cutOff(session());
        const Failure write = failureOf([&] {
            m_db->execute(QStringLiteral("INSERT INTO \"Cas\" SELECT 'tard' FROM pg_sleep(1.5)"));
        });
        ASSERT_TRUE(write.error);
        EXPECT_EQ(write.error->kind(), db::ErrorKind::Gone)
            << write.error->engineText().toStdString();
    }
    EXPECT_EQ(names(), QStringList{"primer"});
}

TEST_F(ServerOutage, RestartBeforeAReadASaveOrAListIsUnseen)
{
    restart();
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM \"Cas\"")).toLongLong(), 1);
    restart();
    {
        db::Database::Transaction save(*m_db);
        insert(QStringLiteral("desat"));
        save.commit();
    }
    restart();
    EXPECT_EQ(names(), (QStringList{"desat", "primer"}));
}

TEST_F(ServerOutage, RestartWithinATransactionLosesItWhole)
{
    {
        db::Database::Transaction save(*m_db);
        insert(QStringLiteral("a mitges"));
        restart();
        expectRestLost(save);
    }
    EXPECT_EQ(names(), QStringList{"primer"});
}

} // namespace

#endif
