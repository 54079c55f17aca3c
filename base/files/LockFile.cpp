#include "base/files/LockFile.h"

#include "base/files/FileDescriptors.h"
#include "base/text/SystemErrorText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#endif

namespace tavex {
namespace {

#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif

// Locks the whole of `fd` without waiting: 0, or the error number
// (EWOULDBLOCK while another holder has it).
int lockNow(int fd)
{
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    OVERLAPPED from{};
    if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &from))
        return 0;
    const DWORD code = ::GetLastError();
    return code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING ? EWOULDBLOCK
                                                                    : errnoFromWindowsError(code);
#else
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
#endif
}

} // namespace

LockFile::LockFile(const QString &path) : m_path(path) {}

LockFile::~LockFile()
{
    release();
}

LockFile::Outcome LockFile::take(QString *error)
{
    if (m_fd >= 0)
        return Outcome::Held;
    // The holder before may remove the file between our open and our lock:
    // a lock on a file no longer at the path holds nothing, so try again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Never through a link: the file is ours alone.
        const int fd = openDescriptor(m_path, O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (error)
                *error = systemErrorText(errno);
            return Outcome::Failed;
        }
        if (const int code = lockNow(fd); code != 0) {
            ::close(fd);
            if (code == EWOULDBLOCK || code == EAGAIN)
                return Outcome::Taken;
            if (error)
                *error = systemErrorText(code);
            return Outcome::Failed;
        }
        if (isSameFile(fd, m_path)) {
            m_fd = fd;
            return Outcome::Held;
        }
        ::close(fd);
    }
    if (error)
        *error = systemErrorText(EAGAIN);
    return Outcome::Failed;
}

void LockFile::release()
{
    if (m_fd < 0)
        return;
#ifdef Q_OS_WIN
    // Windows removes no file another holder has open: close first; a
    // removal that then fails leaves the file to that holder.
    ::close(m_fd);
    QFile::remove(m_path);
#else
    // Removed while still held, so that no one locks it after us and
    // believes they hold the lock while a newer file is locked by another.
    QFile::remove(m_path);
    ::close(m_fd);
#endif
    m_fd = -1;
}

} // namespace tavex
