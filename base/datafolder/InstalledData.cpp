#include "base/datafolder/InstalledData.h"

#include "base/files/DurableFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavex {
namespace {

// The SHA-256 of a file in hexadecimal; empty when it cannot be read.
QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

QByteArray recordedDigest(const AppPaths &paths)
{
    QFile file(packageNormsRecord(paths));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

bool recordDigest(const AppPaths &paths, const QByteArray &hex)
{
    return writeFileDurably(packageNormsRecord(paths), hex + '\n');
}

bool ownerOnlyFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkpath(folder)
           && QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ExeOwner);
}

// A new user: neither the data folder nor a copy of the file exists yet.
void seed(const QString &shipped, const QString &inApp)
{
    if (!QFileInfo::exists(inApp) && QFileInfo(shipped).isFile())
        copyFileAtomically(shipped, inApp);
}

} // namespace

QString packageNormsRecord(const AppPaths &paths)
{
    return paths.appFolder + QStringLiteral("/Barems-del-paquet.sha256");
}

void prepareInstalledData(const AppPaths &paths)
{
    if (!paths.installed() || !ownerOnlyFolder(paths.appFolder))
        return;
    const QByteArray shipped = digest(paths.sharedNormsDatabase());
    if (shipped.isEmpty())
        return;

    if (!QFileInfo(paths.dataFolder).isDir()) {
        // Only a first start gets the shipped files: a data folder that lost
        // a database must not be filled with an empty one or with norms that
        // are not the team's.
        const bool hadNorms = QFileInfo::exists(paths.appNormsDatabase());
        seed(paths.sharedCaseDatabase(), paths.appCaseDatabase());
        seed(paths.sharedNormsDatabase(), paths.appNormsDatabase());
        if (!hadNorms && digest(paths.appNormsDatabase()) == shipped)
            recordDigest(paths, shipped);
        return;
    }

    const QByteArray given = recordedDigest(paths);
    if (given.isEmpty() || given == shipped || digest(paths.normsDatabase()) != given)
        return;
    // Still the norms an earlier package gave: this package's replace them.
    if (copyFileAtomically(paths.sharedNormsDatabase(), paths.normsDatabase()))
        recordDigest(paths, shipped);
}

} // namespace tavex
