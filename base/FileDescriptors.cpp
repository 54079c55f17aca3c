#include "base/FileDescriptors.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#ifdef Q_OS_WIN
#include <io.h>
#endif

namespace tavex {

int openDescriptor(const QString &path, int flags, int mode)
{
#ifdef Q_OS_WIN
    return ::_wopen(reinterpret_cast<const wchar_t *>(path.utf16()),
                    flags | _O_BINARY | _O_NOINHERIT, mode);
#else
    return ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode);
#endif
}

int openNotWaiting()
{
#ifdef Q_OS_WIN
    return 0;
#else
    return O_NONBLOCK;
#endif
}

int syncDescriptor(int fd)
{
#ifdef Q_OS_WIN
    // FlushFileBuffers on the descriptor's handle.
    return ::_commit(fd);
#else
    return ::fsync(fd);
#endif
}

qint64 readDescriptorAt(int fd, char *data, qint64 size, qint64 offset)
{
#ifdef Q_OS_WIN
    // No pread: the callers own the descriptor and read it from one thread.
    if (::_lseeki64(fd, offset, SEEK_SET) < 0)
        return -1;
    return ::_read(fd, data, unsigned(qMin<qint64>(size, 1 << 30)));
#else
    return ::pread(fd, data, size_t(size), off_t(offset));
#endif
}

} // namespace tavex
