/*
 * Wraps C-library file descriptors so callers use one set of calls on Linux and Windows. Every
 * open goes through openDescriptor(). On Linux it adds close-on-exec. On Windows it adds binary,
 * non-inherited mode and sends any create to createOwnerOnly(), so a new file gets an owner-only
 * access list when it is made. The other functions sync, read at an offset, compare file
 * identities or stamp an already open descriptor, using native calls where the C library lacks
 * one.
 */
#include "base/files/FileDescriptors.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_WIN
#include "base/files/OwnerOnlyAccess.h"
#include "base/text/SystemErrorText.h"

#include <io.h>
#include <share.h>
#include <windows.h>
#endif

namespace tavex {

#ifdef Q_OS_WIN
namespace {

// Every file we make holds case data. It is made with its own access list
// from the start: a list set afterwards would leave a handle opened in
// between with what the folder let it have.
int createOwnerOnly(const QString &path, int flags)
{
    // A null attributes() means the access list could not be built. The file is then not created
    // at all, rather than created with the folder's access, and EACCES stands for that.
    OwnerOnlyAccess access(OwnerOnlyAccess::Kind::File);
    if (!access.attributes()) {
        errno = EACCES;
        return -1;
    }
    // O_RDONLY is 0, so read-only is the case left when neither write flag is set.
    const DWORD wanted = (flags & O_RDWR)     ? GENERIC_READ | GENERIC_WRITE
                         : (flags & O_WRONLY) ? GENERIC_WRITE
                                              : GENERIC_READ;
    // O_EXCL fails on an existing file, O_TRUNC empties or creates it, and otherwise an existing
    // file is opened as is. Only creating opens reach this function.
    const DWORD how = (flags & O_EXCL)    ? CREATE_NEW
                      : (flags & O_TRUNC) ? CREATE_ALWAYS
                                          : OPEN_ALWAYS;
    // Shared as the C library's own open shares.
    const HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), wanted,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, access.attributes(),
                                        how, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errnoFromWindowsError(::GetLastError());
        return -1;
    }
    // Only the access-mode and append flags matter to _open_osfhandle. On success the descriptor
    // owns the handle, and closing fd closes it.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                     flags & (O_RDONLY | O_WRONLY | O_RDWR | O_APPEND));
    // On failure the handle still belongs to this function, so it is closed here.
    if (fd < 0) {
        ::CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

} // namespace
#endif

int openDescriptor(const QString &path, int flags, int mode)
{
#ifdef Q_OS_WIN
    if (flags & O_CREAT)
        return createOwnerOnly(path, flags);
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
    // _read takes an unsigned count, so at most 1 GiB is read per call, and callers may get a
    // short count.
    return ::_read(fd, data, unsigned(qMin<qint64>(size, 1 << 30)));
#else
    // pread leaves the file position untouched.
    return ::pread(fd, data, size_t(size), off_t(offset));
#endif
}

bool isSameFile(int fd, const QString &path)
{
#ifdef Q_OS_WIN
    // The C library has no inode numbers here (st_ino is 0, and fstat's
    // st_dev is the descriptor): the volume and the file index tell instead.
    BY_HANDLE_FILE_INFORMATION opened{}, named{};
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &opened))
        return false;
    // Access 0 asks for metadata only, and sharing every mode, delete included, lets the open
    // succeed while others hold the file.
    const HANDLE other = ::CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), 0,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (other == INVALID_HANDLE_VALUE)
        return false;
    const bool asked = ::GetFileInformationByHandle(other, &named);
    ::CloseHandle(other);
    // The volume serial and the 64-bit file index together identify a file; the index alone could
    // match files on two volumes.
    return asked && opened.dwVolumeSerialNumber == named.dwVolumeSerialNumber
           && opened.nFileIndexHigh == named.nFileIndexHigh
           && opened.nFileIndexLow == named.nFileIndexLow;
#else
    struct stat opened {
    }, named{};
    // Device and inode identify a file, and a file put in the name's place has a different pair.
    return ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
           && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
#endif
}

int openDescriptorAlone(const QString &path)
{
#ifdef Q_OS_WIN
    // _SH_DENYRW fails with EACCES while anyone holds the file. Waits grow 25, 50, … 225 ms over
    // the first nine failures, 1125 ms in all, and the tenth failure is returned.
    for (int attempt = 1;; ++attempt) {
        const int fd = ::_wsopen(reinterpret_cast<const wchar_t *>(path.utf16()),
                                 _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYRW);
        if (fd >= 0 || errno != EACCES || attempt == 10)
            return fd;
        ::Sleep(DWORD(25 * attempt)); // about 1.1 s in all
    }
#else
    return openDescriptor(path, O_RDONLY);
#endif
}

std::optional<FileStamp> fileStamp(int fd)
{
#ifdef Q_OS_WIN
    BY_HANDLE_FILE_INFORMATION info{};
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    // Joins two 32-bit halves; e.g. high 1 and low 2 give 4294967298.
    const auto wide = [](DWORD high, DWORD low) { return (quint64(high) << 32) | low; };
    return FileStamp{
        info.dwVolumeSerialNumber, wide(info.nFileIndexHigh, info.nFileIndexLow),
        qint64(wide(info.nFileSizeHigh, info.nFileSizeLow)),
        qint64(wide(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime))};
#else
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    // Nanoseconds since the epoch; e.g. 3 s and 5 ns give 3000000005.
    return FileStamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
#endif
}

} // namespace tavex
