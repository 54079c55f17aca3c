#include "base/database/SettingFile.h"

#include "base/files/FileDescriptors.h"
#include "base/text/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavex {
namespace {

#ifdef Q_OS_WIN
using FileStatus = struct _stat64;
int statusOf(const QString &path, FileStatus *status)
{
    return ::_wstat64(reinterpret_cast<const wchar_t *>(path.utf16()), status);
}
int statusOf(int fd, FileStatus *status)
{
    return ::_fstat64(fd, status);
}
#else
using FileStatus = struct stat;
int statusOf(const QString &path, FileStatus *status)
{
    return ::stat(QFile::encodeName(path).constData(), status);
}
int statusOf(int fd, FileStatus *status)
{
    return ::fstat(fd, status);
}
#endif

// What a path that is not a regular file names, in Catalan.
QString kindText(const FileStatus &status)
{
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("una carpeta");
#ifdef S_ISFIFO
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("una canonada amb nom (FIFO)");
#endif
#ifdef S_ISSOCK
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("un sòcol");
#endif
    if (S_ISCHR(status.st_mode))
        return QStringLiteral("un dispositiu de caràcters");
#ifdef S_ISBLK
    if (S_ISBLK(status.st_mode))
        return QStringLiteral("un dispositiu de blocs");
#endif
    return QStringLiteral("una cosa que no és un fitxer normal");
}

SettingFile refused(const QString &text)
{
    SettingFile file;
    file.outcome = SettingFile::Outcome::Refused;
    file.refusal = text;
    return file;
}

QString notAFileText(const QString &shown, const FileStatus &status)
{
    return QStringLiteral("%1 no és un fitxer normal sinó %2: no es llegeix.")
        .arg(shown, kindText(status));
}

QString unreadableText(const QString &shown, int code)
{
    return QStringLiteral("No es pot llegir %1: %2.").arg(shown, systemErrorText(code));
}

QString tooLargeText(const QString &shown)
{
    return QStringLiteral("%1 fa més de %2 KiB, massa per a un fitxer de configuració: no es "
                          "llegeix.")
        .arg(shown)
        .arg(SettingFileLimit / 1024);
}

} // namespace

SettingFile readSettingFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    // Told by what the path names before it is opened: a socket does not
    // open at all, and a device's open may do something.
    FileStatus status{};
    if (statusOf(path, &status) != 0) {
        if (errno == ENOENT && !QFileInfo(path).isSymLink())
            return {};
        return refused(unreadableText(shown, errno));
    }
    if (!S_ISREG(status.st_mode))
        return refused(notAFileText(shown, status));
    // Never waits, even if a pipe took the file's place in between; what
    // was opened is checked again.
    const int fd = openDescriptor(path, O_RDONLY | openNotWaiting());
    if (fd < 0)
        return refused(unreadableText(shown, errno));
    SettingFile file;
    if (statusOf(fd, &status) != 0) {
        file = refused(unreadableText(shown, errno));
    } else if (!S_ISREG(status.st_mode)) {
        file = refused(notAFileText(shown, status));
    } else if (status.st_size > SettingFileLimit) {
        file = refused(tooLargeText(shown));
    } else {
#ifndef Q_OS_WIN
        // A regular file's reads never wait; a blocking descriptor reads it whole.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        file.othersMayReadIt = (status.st_mode & (S_IRWXG | S_IRWXO)) != 0;
#endif
        // One byte over the limit tells a file that grew since.
        QByteArray content(SettingFileLimit + 1, '\0');
        qint64 total = 0;
        int code = 0;
        while (total < content.size()) {
            const auto got = ::read(fd, content.data() + total, unsigned(content.size() - total));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                code = errno;
            if (got <= 0)
                break;
            total += got;
        }
        if (code != 0) {
            file = refused(unreadableText(shown, code));
        } else if (total > SettingFileLimit) {
            file = refused(tooLargeText(shown));
        } else {
            content.truncate(total);
            file.outcome = SettingFile::Outcome::Read;
            file.content = content;
        }
    }
    ::close(fd);
    return file;
}

} // namespace tavex
