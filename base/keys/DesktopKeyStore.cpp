#include "base/keys/DesktopKeyStore.h"

#ifndef Q_OS_WIN
#include <QDBusConnection>
#include <QDBusMessage>
#endif
#include <QEventLoop>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

namespace tavex {
namespace {

const QString &serviceName()
{
    static const QString name = QStringLiteral("TAVEX Anàlisi");
    return name;
}

#ifndef Q_OS_WIN
// Without an address, the D-Bus library may try to launch a bus of its own:
// only a bus that is already there counts.
bool sessionBusAddressKnown()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

QStringList busNames(QDBusConnection &bus, const QString &method)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), method);
    const QDBusMessage reply = bus.call(call, QDBus::Block, DesktopKeyStore::BusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().toStringList();
}
#endif

// Runs `job` to its end, or until the timeout. The job comes back when it
// succeeded; one that outlasts the timeout is left to finish and delete itself.
template <class Job> std::unique_ptr<Job> run(Job *job)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never a file of plain text instead
    QEventLoop loop;
    bool done = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(DesktopKeyStore::RequestTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done) {
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        return nullptr;
    }
    std::unique_ptr<Job> owned(job);
    if (owned->error() != QKeychain::NoError)
        return nullptr;
    return owned;
}

} // namespace

bool DesktopKeyStore::available()
{
    if (m_available)
        return *m_available;
#ifdef Q_OS_WIN
    // The credential store is part of every Windows session.
    m_available = true;
#else
    m_available = false;
    if (!sessionBusAddressKnown())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QStringList known = busNames(bus, QStringLiteral("ListNames"))
                              + busNames(bus, QStringLiteral("ListActivatableNames"));
    for (const char *store : {"org.freedesktop.secrets", "org.kde.kwalletd5", "org.kde.kwalletd6"})
        if (known.contains(QLatin1String(store)))
            m_available = true;
#endif
    return *m_available;
}

std::optional<QString> DesktopKeyStore::read(const QString &entry)
{
    if (!available())
        return std::nullopt;
    auto *job = new QKeychain::ReadPasswordJob(serviceName());
    job->setKey(entry);
    const auto done = run(job);
    if (!done)
        return std::nullopt;
    QString key = done->textData();
    if (key.isEmpty())
        return std::nullopt;
    return key;
}

bool DesktopKeyStore::write(const QString &entry, const QString &key)
{
    if (!available())
        return false;
    auto *job = new QKeychain::WritePasswordJob(serviceName());
    job->setKey(entry);
    job->setTextData(key);
    return run(job) != nullptr;
}

void DesktopKeyStore::remove(const QString &entry)
{
    if (!available())
        return;
    auto *job = new QKeychain::DeletePasswordJob(serviceName());
    job->setKey(entry);
    run(job);
}

} // namespace tavex
