#include "shell/DataFiles.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavex {
namespace {

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool fail(QString *error, const QString &file, int code)
{
    if (error)
        *error = file + QStringLiteral(": ") + systemText(code);
    return false;
}

bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Restores a file missing from the data folder, then drops the spare copy.
void restoreOrDiscard(const QString &inData, const QString &inApp)
{
    if (!QFileInfo::exists(inData))
        copyFileAtomically(inApp, inData);
    if (QFileInfo::exists(inData))
        QFile::remove(inApp);
}

} // namespace

bool copyFileAtomically(const QString &source, const QString &target, QString *error)
{
    const QByteArray sourcePath = QFile::encodeName(source);
    const QByteArray targetPath = QFile::encodeName(target);
    const QByteArray tempPath = targetPath + ".tmp-" + QByteArray::number(::getpid());

    const int in = ::open(sourcePath.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(error, source, errno);
    const int out = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return fail(error, target, code);
    }

    int code = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            code = errno;
            break;
        }
        if (got == 0)
            break;
        if (!writeAll(out, buffer, got)) {
            code = errno;
            break;
        }
    }
    if (code == 0 && ::fsync(out) != 0)
        code = errno;
    ::close(in);
    if (::close(out) != 0 && code == 0)
        code = errno;
    if (code == 0 && ::rename(tempPath.constData(), targetPath.constData()) != 0)
        code = errno;
    if (code != 0) {
        ::unlink(tempPath.constData());
        return fail(error, target, code);
    }
    // Make the rename itself durable.
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void prepareDataFiles(const AppPaths &paths)
{
    if (!QFileInfo(paths.dataFolder).isDir()) {
        QDir().mkpath(paths.dataFolder);
        copyFileAtomically(paths.appCaseDatabase(), paths.caseDatabase());
        copyFileAtomically(paths.appNormsDatabase(), paths.normsDatabase());
        if (QFileInfo::exists(paths.caseDatabase()))
            QFile::remove(paths.appCaseDatabase());
        if (QFileInfo::exists(paths.normsDatabase()))
            QFile::remove(paths.appNormsDatabase());
        return;
    }
    restoreOrDiscard(paths.caseDatabase(), paths.appCaseDatabase());
    restoreOrDiscard(paths.normsDatabase(), paths.appNormsDatabase());
}

QString writeShutdownCopies(const AppPaths &paths)
{
    QString error;
    if (!copyFileAtomically(paths.caseDatabase(), paths.appCaseDatabase(), &error))
        return error;
    if (!copyFileAtomically(paths.normsDatabase(), paths.appNormsDatabase(), &error))
        return error;
    return {};
}

} // namespace tavex
