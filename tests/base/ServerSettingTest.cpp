#include "base/database/ServerSetting.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tavex;

namespace {

// Each case sets the environment it needs and puts it back.
struct Environment {
    Environment() { clear(); }
    ~Environment() { clear(); }
    static void clear()
    {
        for (const char *name : {"TAVEX_SERVIDOR", "PGHOST", "PGSSLMODE"})
            qunsetenv(name);
    }
};

TEST(ServerSetting, TheVariableThenTheFileThenTheFileBackEnd)
{
    Environment environment;
    TempDir config;
    ServerSetting setting;
    QString error;

    ASSERT_TRUE(readServerSetting(config.path(), &setting, &error)) << error.toStdString();
    EXPECT_FALSE(setting.usesServer());

    config.write("servidor.conf", "# Servidor de l'equip\n"
                                  "host=db.eap.cat dbname=tavex\n"
                                  "  sslmode=verify-full\n");
    ASSERT_TRUE(readServerSetting(config.path(), &setting, &error)) << error.toStdString();
    EXPECT_EQ(setting.conninfo, "host=db.eap.cat dbname=tavex sslmode=verify-full");
    EXPECT_TRUE(setting.origin.endsWith("servidor.conf"));

    qputenv("TAVEX_SERVIDOR", "host=/run/postgresql dbname=equip");
    ASSERT_TRUE(readServerSetting(config.path(), &setting, &error)) << error.toStdString();
    EXPECT_EQ(setting.conninfo, "host=/run/postgresql dbname=equip");
    EXPECT_EQ(setting.origin, "TAVEX_SERVIDOR");
}

TEST(ServerSetting, RefusesWhatCannotBeUsedWithoutShowingThePassword)
{
    Environment environment;
    TempDir config;
    const struct {
        const char *variable; // null: servidor.conf holds `file`
        const char *file;
        const char *says;
    } rows[] = {
        {"host=db.eap.cat password=s3cr3t dbname=tavex", nullptr, "sslmode=verify-full"},
        {"host=db.eap.cat password=s3cr3t sslmode=prefer", nullptr, "ha d'anar xifrada"},
        {"postgresql://anna:s3cr3t@db.eap.cat/tavex", nullptr, "db.eap.cat"},
        {"host=localhost,db.eap.cat password=s3cr3t", nullptr, "xifrada"},
        {"host=x password='s3cr3t", nullptr, "no és vàlida"},
        {"   ", nullptr, "TAVEX_SERVIDOR és buida"},
        {nullptr, "# res\n\n", "no té cap cadena"},
        {nullptr, "host=db.eap.cat\npassword=s3cr3t\n", "xifrada"},
    };
    for (const auto &row : rows) {
        qunsetenv("TAVEX_SERVIDOR");
        if (row.variable)
            qputenv("TAVEX_SERVIDOR", row.variable);
        else
            config.write("servidor.conf", row.file);
        ServerSetting setting;
        QString error;
        EXPECT_FALSE(readServerSetting(config.path(), &setting, &error))
            << (row.variable ? row.variable : row.file);
        EXPECT_TRUE(error.contains(QString::fromUtf8(row.says))) << error.toStdString();
        EXPECT_FALSE(error.contains("s3cr3t")) << error.toStdString();
        EXPECT_FALSE(setting.usesServer());
    }
}

TEST(ServerSetting, TlsOrThisMachineAsLibpqWouldGo)
{
    Environment environment;
    const struct {
        const char *conninfo;
        const char *pghost;
        const char *pgsslmode;
        bool accepted;
    } rows[] = {
        {"dbname=tavex", nullptr, nullptr, true},
        {"host=127.0.0.1 dbname=tavex", nullptr, nullptr, true},
        {"host=::1", nullptr, nullptr, true},
        {"dbname=tavex", "db.eap.cat", nullptr, false},
        {"dbname=tavex", "db.eap.cat", "require", true},
        {"host=db.eap.cat sslmode=verify-ca", nullptr, nullptr, true},
        {"host=db.eap.cat sslmode=allow", nullptr, "require", false},
    };
    for (const auto &row : rows) {
        Environment::clear();
        if (row.pghost)
            qputenv("PGHOST", row.pghost);
        if (row.pgsslmode)
            qputenv("PGSSLMODE", row.pgsslmode);
        EXPECT_EQ(serverSettingFault(row.conninfo, "TAVEX_SERVIDOR").isEmpty(), row.accepted)
            << row.conninfo << " PGHOST=" << (row.pghost ? row.pghost : "")
            << " PGSSLMODE=" << (row.pgsslmode ? row.pgsslmode : "");
    }
}

} // namespace
