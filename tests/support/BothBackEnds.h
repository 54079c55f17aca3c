#pragma once

// Tests that run the same operations on the file and on the server: a
// parameterised fixture whose database is an empty SQLite file or an empty
// database on the test program's PostgreSQL cluster.

#include "base/database/Database.h"
#include "support/PgCluster.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

enum class BackEnd { File, Server };

inline std::string backEndName(const ::testing::TestParamInfo<BackEnd> &info)
{
    return info.param == BackEnd::File ? "File" : "Server";
}

class BothBackEnds : public ::testing::TestWithParam<BackEnd> {
protected:
    void SetUp() override
    {
        if (GetParam() == BackEnd::File) {
            db = tavex::db::Database::open(temp.path("prova.db"), {.create = true});
            return;
        }
        TAVEX_PG_DATABASE(conninfo);
        server = conninfo;
        db = tavex::db::Database::connect(conninfo);
    }
    // A second connection to the same database, as another program would have.
    std::unique_ptr<tavex::db::Database> another() const
    {
        if (GetParam() == BackEnd::File)
            return tavex::db::Database::open(temp.path("prova.db"), {.exclusive = false});
        return tavex::db::Database::connect(server);
    }

    TempDir temp;
    QString server;
    std::unique_ptr<tavex::db::Database> db;
};

#define TAVEX_ON_BOTH_BACK_ENDS(fixture)                                                           \
    INSTANTIATE_TEST_SUITE_P(OnBoth, fixture, ::testing::Values(BackEnd::File, BackEnd::Server),   \
                             backEndName)
