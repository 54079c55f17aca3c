#include "base/database/ServerSetting.h"
#include "base/database/ConnectionString.h"
#include "base/database/SettingFile.h"
#include "support/LinksAndPipes.h"
#include "support/PasswordPieces.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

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
        {nullptr, "host=db.eap.cat\npassword=s3cr3t\n", "chmod 600"},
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

// The password libpq reads out of `conninfo`; `meant` when it cannot read it
// (what the person who typed it meant).
QString passwordAsLibpqReadsIt(const QString &conninfo, const char *meant)
{
    char *message = nullptr;
    PQconninfoOption *options = PQconninfoParse(conninfo.toUtf8().constData(), &message);
    PQfreemem(message);
    if (!options)
        return QString::fromUtf8(meant);
    QString password;
    for (PQconninfoOption *option = options; option->keyword; ++option)
        if (qstrcmp(option->keyword, "password") == 0 && option->val)
            password = QString::fromUtf8(option->val);
    PQconninfoFree(options);
    return password;
}

// Strings a person may well type, each with a password libpq reads in its
// own way (escapes, quotes, a URI's parts) or cannot read at all.
struct TrickyString {
    const char *conninfo;
    const char *meant; // the password, when libpq cannot read the string
};
const TrickyString TrickyStrings[] = {
    {R"(host=db.eap.cat password=Qx7\ Zw9 dbname=tavex)", nullptr},
    {R"(host=db.eap.cat password=Qx7\\Zw9\ Kp4)", nullptr},
    {R"(host=db.eap.cat password = 'Qx7 \'Zw9\' Kp4' sslmode=prefer)", nullptr},
    {R"(password='Qx7 Zw9=Kp4' host=db.eap.cat)", nullptr},
    {"postgresql://marta:Qx7 Zw9@db.eap.cat/tavex", nullptr},
    {"postgresql://marta:Qx7?Zw9&Kp4@db.eap.cat/tavex", nullptr},
    {"postgresql://db.eap.cat/tavex?password=Qx7 Zw9&sslmode=prefer", nullptr},
    {"postgresql://db.eap.cat/tavex?sslmode=prefer&password=Qx7%20Zw9", nullptr},
    // libpq cannot read these; its own message would quote a piece.
    {"host=db.eap.cat password=Qx7Lm Zw9Kp4 dbname=tavex", "Qx7Lm Zw9Kp4"},
    {"host=db.eap.cat password=Qx7Lm Zw9Kp4=Vb2", "Qx7Lm Zw9Kp4=Vb2"},
    {"host=db.eap.cat password='Qx7Lm Zw9Kp4", "Qx7Lm Zw9Kp4"},
    {R"(host=db.eap.cat password="Qx7Lm Zw9Kp4")", R"("Qx7Lm Zw9Kp4")"},
    {"postgresql://marta:Qx7%zzZw9@db.eap.cat/tavex", "Qx7%zzZw9"},
    {"postgresql://db.eap.cat/tavex?password=Qx7Zw9=Kp4", "Qx7Zw9=Kp4"},
    {"postgresql://marta:Qx7Zw9@[::1/tavex", "Qx7Zw9"},
};

TEST(ServerSetting, NoPieceOfAPasswordInAnyMessage)
{
    Environment environment;
    TempDir config;
    for (const TrickyString &row : TrickyStrings) {
        SCOPED_TRACE(row.conninfo);
        const QString conninfo = QString::fromUtf8(row.conninfo);
        const QString password = passwordAsLibpqReadsIt(conninfo, row.meant);
        ASSERT_FALSE(password.isEmpty());
        ASSERT_TRUE(showsPartOf(conninfo, password)); // the check can fail
        EXPECT_FALSE(showsPartOf(db::withoutPassword(conninfo), password))
            << db::withoutPassword(conninfo).toStdString();
        // Every one of them is refused: not read, or a remote server without TLS.
        for (const bool inFile : {false, true}) {
            qunsetenv("TAVEX_SERVIDOR");
            if (inFile) {
                config.write("servidor.conf", row.conninfo);
                QFile::setPermissions(config.path("servidor.conf"),
                                      QFile::ReadOwner | QFile::WriteOwner);
            } else {
                qputenv("TAVEX_SERVIDOR", row.conninfo);
            }
            ServerSetting setting;
            QString error;
            EXPECT_FALSE(readServerSetting(config.path(), &setting, &error));
            EXPECT_FALSE(error.isEmpty());
            EXPECT_FALSE(showsPartOf(error, password)) << error.toStdString();
        }
    }
}

TEST(ServerSetting, AStringLibpqCannotReadIsToldInOurWords)
{
    Environment environment;
    const struct {
        const char *conninfo;
        const char *says;
    } rows[] = {
        {"host=/run/postgresql password=Primera Segona", "entre cometes simples"},
        {"host=/run/postgresql password='Primera Segona", "no es tanquen"},
        {"host=/run/postgresql password=Primera Segona=Tercera", "clau que PostgreSQL no coneix"},
        {"postgresql://anna:Pri%zzmera@/tavex", "codificats amb %"},
    };
    for (const auto &row : rows) {
        const QString fault = serverSettingFault(QString::fromUtf8(row.conninfo), "TAVEX_SERVIDOR");
        EXPECT_TRUE(fault.startsWith("La cadena de connexió al servidor de TAVEX_SERVIDOR no és "
                                     "vàlida: "))
            << fault.toStdString();
        EXPECT_TRUE(fault.contains(QString::fromUtf8(row.says))) << fault.toStdString();
        // libpq's own words are not shown: they quote the string.
        EXPECT_FALSE(fault.contains(u'"')) << fault.toStdString();
    }
}

#ifndef _WIN32
TEST(ServerSetting, APasswordInAFileOthersMayReadIsRefusedWithTheMend)
{
    Environment environment;
    TempDir config;
    const QString path = config.path("servidor.conf");
    const struct {
        const char *content;
        mode_t mode;
        bool accepted;
    } rows[] = {
        {"host=/run/postgresql password=Vb2Kp4", 0600, true},
        {"host=/run/postgresql password=Vb2Kp4", 0400, true},
        {"host=/run/postgresql password=Vb2Kp4", 0640, false},
        {"host=/run/postgresql password=Vb2Kp4", 0604, false},
        {"host=/run/postgresql password=Vb2Kp4", 0620, false},
        {"postgresql://anna:Vb2Kp4@/tavex?host=/run/postgresql", 0644, false},
        {"postgresql:///tavex?host=/run/postgresql&password=Vb2Kp4", 0644, false},
        {"# password=Vb2Kp4 was here\nhost=/run/postgresql dbname=tavex", 0644, true},
        {"host=/run/postgresql dbname=tavex", 0644, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.content);
        SCOPED_TRACE(row.mode);
        QFile::remove(path);
        config.write("servidor.conf", row.content);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), row.mode), 0);
        ServerSetting setting;
        QString error;
        EXPECT_EQ(readServerSetting(config.path(), &setting, &error), row.accepted)
            << error.toStdString();
        if (!row.accepted) {
            EXPECT_TRUE(error.contains("chmod 600 " + path)) << error.toStdString();
            EXPECT_FALSE(error.contains("Vb2")) << error.toStdString();
        }
    }
}

TEST(ServerSetting, OnlyASmallRegularFileIsRead)
{
    Environment environment;
    TempDir config;
    const QString path = config.path("servidor.conf");
    // A Unix socket at the file's place; its path must stay short.
    const auto makeSocket = [&path] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const bool made = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        return made;
    };
    // Far too large, and a password inside: neither its size nor its words show.
    const QByteArray large =
        "host=/run/postgresql password=Vb2Kp4 " + QByteArray(SettingFileLimit, 'x');
    const struct {
        const char *what;
        std::function<bool()> make;
        const char *says;
    } rows[] = {
        {"a named pipe", [&] { return LinksAndPipes::makePipe(path); }, "canonada amb nom"},
        {"a link to /dev/zero", [&] { return QFile::link("/dev/zero", path); }, "dispositiu"},
        {"a folder", [&] { return QDir().mkpath(path); }, "una carpeta"},
        {"a socket", makeSocket, "sòcol"},
        {"a link to nothing", [&] { return QFile::link(config.path("res"), path); },
         "No es pot llegir"},
        {"a file too large",
         [&] {
             config.write("servidor.conf", large);
             return ::chmod(QFile::encodeName(path).constData(), 0600) == 0;
         },
         "massa"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QDir(path).removeRecursively();
        QFile::remove(path);
        ASSERT_TRUE(row.make());
        QElapsedTimer took;
        took.start();
        ServerSetting setting;
        QString error;
        EXPECT_FALSE(readServerSetting(config.path(), &setting, &error));
        EXPECT_LT(took.elapsed(), 5000);
        EXPECT_TRUE(error.contains(QString::fromUtf8(row.says))) << error.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_LT(error.size(), 400);
        EXPECT_FALSE(error.contains("Vb2") || error.contains("xxx")) << error.toStdString();
    }
    // A link to a regular file of ours is followed.
    QFile::remove(path);
    config.write("real.conf", "host=/run/postgresql dbname=tavex\n");
    ASSERT_TRUE(QFile::link(config.path("real.conf"), path));
    ServerSetting setting;
    QString error;
    EXPECT_TRUE(readServerSetting(config.path(), &setting, &error)) << error.toStdString();
    EXPECT_EQ(setting.conninfo, "host=/run/postgresql dbname=tavex");
}
#endif

} // namespace
