// Where the case database key is remembered: the entry of a database, and
// when the desktop's store is offered at all.
#include "base/keys/KeyStore.h"
#include "base/keys/DesktopKeyStore.h"
#include "support/TempDir.h"

#include <QUuid>
#include <gtest/gtest.h>
#ifndef Q_OS_WIN
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#endif

using namespace tavex;

TEST(KeyStoreEntry, OneEntryPerDatabaseHoweverItsPathIsWritten)
{
    TempDir temp;
    QDir().mkpath(temp.path("un/dades"));
    QDir().mkpath(temp.path("dos/dades"));
    temp.write("un/dades/TAVEX-Kelmar.mdb", "x");
    const QString entry = keyStoreEntry(temp.path("un/dades/TAVEX-Kelmar.mdb"));
#ifdef Q_OS_WIN
    // Windows' names ignore letter case and take either slash.
    const QString reachedAnotherWay =
        QDir::toNativeSeparators(temp.path("un/dades/TAVEX-Kelmar.mdb").toUpper());
#else
    ASSERT_TRUE(QFile::link(temp.path("un"), temp.path("enllaç")));
    const QString reachedAnotherWay = temp.path("enllaç/dades/TAVEX-Kelmar.mdb");
#endif

    struct Case {
        const char *name;
        QString path;
        bool same;
    } cases[] = {
        {"reached another way", reachedAnotherWay, true},
        {"with dots", temp.path("un/dades/../dades/./TAVEX-Kelmar.mdb"), true},
        {"relative", QDir::current().relativeFilePath(temp.path("un/dades/TAVEX-Kelmar.mdb")),
         true},
        {"another data folder", temp.path("dos/dades/TAVEX-Kelmar.mdb"), false},
        {"another data folder, not made yet", temp.path("tres/dades/TAVEX-Kelmar.mdb"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keyStoreEntry(c.path) == entry, c.same) << c.name;

        // A database not there yet has the entry it will have once restored.
#ifdef Q_OS_WIN
    const QString missing = keyStoreEntry(temp.path("UN/nova/TAVEX-Kelmar.mdb"));
#else
    const QString missing = keyStoreEntry(temp.path("enllaç/nova/TAVEX-Kelmar.mdb"));
#endif
    temp.write("un/nova/TAVEX-Kelmar.mdb", "x");
    EXPECT_EQ(missing, keyStoreEntry(temp.path("un/nova/TAVEX-Kelmar.mdb")));
    EXPECT_TRUE(QFileInfo(entry).isAbsolute());
}

#ifdef Q_OS_WIN

TEST(DesktopKeyStore, KeepsReplacesAndForgetsAKeyInTheCredentialStore)
{
    DesktopKeyStore store;
    ASSERT_TRUE(store.available());
    // An entry no other run uses, as the program would name a database.
    const QString entry = QStringLiteral("C:/proves/%1/TAVEX-Kelmar.mdb")
                              .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    EXPECT_FALSE(store.read(entry).has_value());
    ASSERT_TRUE(store.write(entry, QStringLiteral("clau amb accents: àèç·l")));
    EXPECT_EQ(store.read(entry), QStringLiteral("clau amb accents: àèç·l"));
    ASSERT_TRUE(store.write(entry, QStringLiteral("una altra")));
    EXPECT_EQ(store.read(entry), QStringLiteral("una altra"));
    EXPECT_FALSE(store.read(entry + QStringLiteral(".altra")).has_value());
    store.remove(entry);
    EXPECT_FALSE(store.read(entry).has_value());
}

#else

namespace {

// A session bus of the test's own, offering only the services described in
// `services`, a folder of D-Bus service files.
struct PrivateBus {
    TempDir temp;
    QProcess daemon;
    QString address;

    PrivateBus()
    {
        QDir().mkpath(temp.path("services"));
        temp.write("bus.conf", QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <servicedir>%2</servicedir>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                                   .arg(temp.path(), temp.path("services"))
                                   .toUtf8());
        daemon.start("dbus-daemon", {"--config-file=" + temp.path("bus.conf"), "--nofork",
                                     "--nopidfile", "--print-address=1"});
        if (daemon.waitForReadyRead(5000))
            address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        daemon.kill();
        daemon.waitForFinished();
    }
    void offer(const QString &service)
    {
        temp.write("services/" + service + ".service",
                   ("[D-BUS Service]\nName=" + service + "\nExec=/bin/false\n").toUtf8());
        auto reload =
            QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus", "ReloadConfig");
        QDBusConnection::sessionBus().call(reload);
    }
};

} // namespace

TEST(DesktopKeyStore, OfferedOnlyWhereTheSessionBusKnowsAStore)
{
    // No session bus: nothing is offered, and no bus is started to find out.
    TempDir runtime;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    {
        DesktopKeyStore store;
        EXPECT_FALSE(store.available());
        EXPECT_FALSE(store.read("entrada").has_value());
        EXPECT_FALSE(store.write("entrada", "clau"));
        store.remove("entrada");
    }

    // This process's session bus is the test's own from here on.
    PrivateBus bus;
    ASSERT_FALSE(bus.address.isEmpty()) << "dbus-daemon did not start";
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address.toUtf8());
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    EXPECT_FALSE(DesktopKeyStore().available()) << "a bus without a secret store";

    // A store that is running, or one the bus starts on demand.
    QDBusConnection owner = QDBusConnection::connectToBus(bus.address, "owner");
    ASSERT_TRUE(owner.interface()->registerService("org.freedesktop.secrets").isValid());
    {
        DesktopKeyStore store;
        EXPECT_TRUE(store.available()) << "a running Secret Service";
        // It answers no request of a secret store: nothing read, nothing kept.
        EXPECT_FALSE(store.read("entrada").has_value());
        EXPECT_FALSE(store.write("entrada", "clau"));
        store.remove("entrada");
    }
    owner.interface()->unregisterService("org.freedesktop.secrets");
    QDBusConnection::disconnectFromBus("owner");
    bus.offer("org.kde.kwalletd5");
    EXPECT_TRUE(DesktopKeyStore().available()) << "KWallet started on demand";
}

#endif
