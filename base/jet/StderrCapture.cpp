#include "base/jet/StderrCapture.h"

#include <QtGlobal>

#include <cstdio>
#include <fcntl.h>
#ifdef Q_OS_WIN
#include "base/files/OwnerOnlyAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tavex::jet {

namespace {

// Captures under way; the caller's lock guards it.
int depth = 0;

#ifdef Q_OS_WIN
int duplicate(int fd)
{
    return ::_dup(fd);
}
int duplicateOnto(int fd, int onto)
{
    return ::_dup2(fd, onto);
}
void closeDescriptor(int fd)
{
    ::_close(fd);
}
qint64 position(int fd)
{
    return ::_lseeki64(fd, 0, SEEK_CUR);
}
void empty(int fd)
{
    ::_chsize_s(fd, 0);
    ::_lseeki64(fd, 0, SEEK_SET);
}

// A file of ours in the user's temporary folder that the system deletes
// when the process ends.
int makeSink()
{
    const QString name = QDir::toNativeSeparators(
        QDir::temp().filePath(QStringLiteral("tavex-%1-%2.tmp")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QRandomGenerator::system()->generate())));
    OwnerOnlyAccess access(OwnerOnlyAccess::Kind::File);
    if (access.attributes()) {
        const HANDLE handle = ::CreateFileW(
            reinterpret_cast<const wchar_t *>(name.utf16()), GENERIC_READ | GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, access.attributes(), CREATE_NEW,
            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR);
            if (fd >= 0)
                return fd;
            ::CloseHandle(handle);
        }
    }
    return ::_open("NUL", _O_WRONLY | _O_NOINHERIT);
}
#else
int duplicate(int fd)
{
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}
int duplicateOnto(int fd, int onto)
{
    return ::dup2(fd, onto);
}
void closeDescriptor(int fd)
{
    ::close(fd);
}
qint64 position(int fd)
{
    return ::lseek(fd, 0, SEEK_CUR);
}
void empty(int fd)
{
    if (::ftruncate(fd, 0) == 0)
        ::lseek(fd, 0, SEEK_SET);
}

// A file without a name (the C library's own temporary file, the user's only).
int makeSink()
{
    if (std::FILE *file = std::tmpfile()) {
        const int fd = ::fileno(file);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        return fd; // kept open, with its FILE, as long as the process
    }
    return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
}
#endif

// Where the stream goes while captured, made once. Without a file of our
// own it goes nowhere: nothing is heard, and nothing reaches the user.
int sink()
{
    static const int fd = makeSink();
    return fd;
}

} // namespace

StderrCapture::StderrCapture()
{
    if (depth++ > 0 || sink() < 0)
        return;
    m_outermost = true;
    std::fflush(stderr);
    m_saved = duplicate(2);
    if (position(sink()) != 0)
        empty(sink());
    duplicateOnto(sink(), 2);
}

StderrCapture::~StderrCapture()
{
    --depth;
    if (!m_outermost)
        return;
    std::fflush(stderr);
    if (m_saved >= 0) {
        duplicateOnto(m_saved, 2);
        closeDescriptor(m_saved);
    } else {
        closeDescriptor(2);
    }
}

bool StderrCapture::heard() const
{
    if (sink() < 0)
        return false;
    std::fflush(stderr);
    return position(sink()) > 0;
}

} // namespace tavex::jet
