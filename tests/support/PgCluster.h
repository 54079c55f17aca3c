#pragma once

// The test program's throwaway PostgreSQL cluster (PgServer.h), one per
// test program: started when a test first asks for it, stopped and removed
// by a GoogleTest environment when the program ends, whether its tests
// passed or not.

#include "support/PgServer.h"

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
            if (cluster->start(&missing, &failure))
                instance() = std::move(cluster);
        }
        *skip = missing;
        *why = failure;
        return instance().get();
    }
    static void stopShared() { instance().reset(); }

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
