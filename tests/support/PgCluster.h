#pragma once

// The test program's throwaway PostgreSQL cluster (PgServer.h). Under
// ctest, the run's one cluster (test_cluster.cpp), found through
// TAVEX_TEST_CLUSTER: the program makes its databases there and drops them
// when it ends. Run directly, a cluster of the program's own: started when a
// test first asks for it, stopped and removed by a GoogleTest environment
// when the program ends, whether its tests passed or not.

#include "support/PgServer.h"

#include <QFile>

#include <gtest/gtest.h>
#include <memory>

class PgCluster : public PgServer {
public:
    // The program's cluster, started on first use. Null when it could not
    // be: `skip` then says whether PostgreSQL is missing on this machine (a
    // test skips) or was there and failed (a test fails), and `why` says what.
    static PgCluster *shared(bool *skip, QString *why)
    {
        static QString failure;
        static bool missing = false;
        if (!instance() && failure.isEmpty()) {
            auto cluster = std::unique_ptr<PgCluster>(new PgCluster);
            if (qEnvironmentVariableIsSet("TAVEX_TEST_CLUSTER")
                    ? cluster->findRunsCluster(&missing, &failure)
                    : cluster->start(&missing, &failure))
                instance() = std::move(cluster);
        }
        *skip = missing;
        *why = failure;
        return instance().get();
    }
    static void stopShared()
    {
        // The run's cluster stays for the other programs, without our databases.
        if (instance())
            instance()->dropDatabases();
        instance().reset();
    }

    // Held while a test changes what belongs to the whole cluster (roles):
    // the run's cluster is shared with the tests running beside this one.
    static std::unique_ptr<ClusterWideLock> lockClusterWide()
    {
        if (!instance())
            return {};
        return std::make_unique<ClusterWideLock>(*instance());
    }

    // A new, empty database on the cluster: its libpq connection string.
    QString freshDatabase()
    {
        QString error;
        const QString conninfo = PgServer::freshDatabase(&error);
        if (conninfo.isEmpty())
            ADD_FAILURE() << "CREATE DATABASE failed: " << error.toStdString();
        return conninfo;
    }

private:
    PgCluster() = default;

    // The cluster the ctest run started: its folder, or "missing" and why,
    // in the file the variable names.
    bool findRunsCluster(bool *missing, QString *why)
    {
        QFile state(qEnvironmentVariable("TAVEX_TEST_CLUSTER"));
        if (!state.open(QIODevice::ReadOnly)) {
            *why = QStringLiteral("the run's cluster is not there (") + state.fileName()
                   + QStringLiteral("): its set-up test did not run");
            return false;
        }
        const QStringList lines = QString::fromUtf8(state.readAll()).split(u'\n');
        if (lines.value(0) == QStringLiteral("missing")) {
            *missing = true;
            *why = lines.value(1);
            return false;
        }
        return attach(lines.value(0), why);
    }

    static std::unique_ptr<PgCluster> &instance()
    {
        static std::unique_ptr<PgCluster> cluster;
        return cluster;
    }
};

// Stops the program's cluster when its tests are over.
class PgClusterEnvironment : public ::testing::Environment {
public:
    void TearDown() override { PgCluster::stopShared(); }
};

inline ::testing::Environment *const pgClusterEnvironment =
    ::testing::AddGlobalTestEnvironment(new PgClusterEnvironment);

// In a test: a fresh database on the program's cluster, or the test skips
// (no PostgreSQL on the machine) or fails (it would not start).
#define TAVEX_PG_DATABASE(conninfoVariable)                                                        \
    QString conninfoVariable;                                                                      \
    do {                                                                                           \
        bool skip_ = false;                                                                        \
        QString why_;                                                                              \
        PgCluster *cluster_ = PgCluster::shared(&skip_, &why_);                                    \
        if (!cluster_) {                                                                           \
            if (skip_)                                                                             \
                GTEST_SKIP() << why_.toStdString();                                                \
            FAIL() << "the test cluster did not start: " << why_.toStdString();                    \
        }                                                                                          \
        conninfoVariable = cluster_->freshDatabase();                                              \
    } while (false)
