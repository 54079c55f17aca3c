// QtKeychain loads with Qt and keeps a secret in the Windows credential
// store: written, read back, deleted, then no longer found.
#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>
#include <qt6keychain/keychain.h>

namespace {

// Makes an asynchronous job wait: a local event loop runs until finished arrives, and the result
// is true only on NoError.
bool run(QKeychain::Job &job)
{
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    // The jobs live on main's stack, so they must not delete themselves once finished.
    job.setAutoDelete(false);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}

} // namespace

int main(int argc, char **argv)
{
    // The jobs and run's event loop need an application object to run under.
    QCoreApplication app(argc, argv);
    const QString service = QStringLiteral("TAVEX probe");
    const QString secret = QStringLiteral("clau àèéíòóú 🔑");

    QKeychain::WritePasswordJob write(service);
    write.setKey(QStringLiteral("equip"));
    write.setTextData(secret);
    if (!run(write)) {
        std::printf("qtkeychain: write: %s\n", qPrintable(write.errorString()));
        return 1;
    }
    QKeychain::ReadPasswordJob read(service);
    read.setKey(QStringLiteral("equip"));
    // The read must both succeed and return exactly the secret written.
    if (!run(read) || read.textData() != secret) {
        std::printf("qtkeychain: read: %s\n", qPrintable(read.errorString()));
        return 1;
    }
    QKeychain::DeletePasswordJob remove(service);
    remove.setKey(QStringLiteral("equip"));
    if (!run(remove)) {
        std::printf("qtkeychain: delete: %s\n", qPrintable(remove.errorString()));
        return 1;
    }
    QKeychain::ReadPasswordJob gone(service);
    gone.setKey(QStringLiteral("equip"));
    // The last read must fail with EntryNotFound; success, or any other error, fails the probe.
    if (run(gone) || gone.error() != QKeychain::EntryNotFound) {
        std::printf("qtkeychain: still there after delete\n");
        return 1;
    }
    std::printf("qtkeychain (Qt %s): secret written, read back, deleted\n", qVersion());
    return 0;
}
