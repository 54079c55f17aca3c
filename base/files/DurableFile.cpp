/*
 * Writes a file beside its target and moves it over the target only once it is complete and
 * flushed, so the target is either untouched or wholly replaced. A DurableFile is used in order:
 * create() makes either an unnamed O_TMPFILE file held by m_fd or a named temporary, then write()
 * or an outside writer fills it through path(), then putInPlace() or putInPlaceAsNew() flushes it,
 * sets its permissions, moves it and flushes the folder. The destructor removes a named temporary
 * that was never placed. writeFileDurably and the copy helpers run that sequence, and the rename,
 * link and sync functions are the platform steps beneath it.
 */
#include "base/files/DurableFile.h"

#include "base/files/FileDescriptors.h"
#include "base/files/Leftovers.h"
#include "base/text/SystemErrorText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tavex {
namespace {

// "<name>.tmp-<pid>-XXXXXX": the process number tells a dead writer's file.
const QRegularExpression &temporaryNames()
{
    // Group 1 captures the process number that removeLeftovers() checks. The optional "-journal"
    // ending also matches the journal an engine adds beside a named temporary, e.g.
    // "a.db.tmp-4321-Ab3xYz-journal".
    static const QRegularExpression names(
        QStringLiteral("^.+\\.tmp-([0-9]{1,10})-[A-Za-z0-9]{6}(-journal)?$"));
    return names;
}

QString randomSuffix()
{
    // 62 letters and digits, matching bounded(62), so each index stays inside the array and never
    // reaches its terminating null.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::system()->bounded(62)]);
    return suffix;
}

// Example: target "/x/a.db" in process 4321 gives "/x/a.db.tmp-4321-" plus six random characters,
// the shape temporaryNames() recognises.
QString temporaryName(const QString &target)
{
    return target + QStringLiteral(".tmp-%1-").arg(QCoreApplication::applicationPid())
           + randomSuffix();
}

// Always returns false, so callers can write "return failed(...)". A zero code, as when errno was
// never set, is reported as EIO rather than as a success text. `error` may be null.
bool failed(QString *error, int code)
{
    if (error)
        *error = systemErrorText(code ? code : EIO);
    return false;
}

// Puts the whole file `from` in the place of `to`, in one step that is on
// the disk once done; `replace` false refuses a taken name with EEXIST.
// 0, or the error number.
int moveInPlace(const QString &from, const QString &to, bool replace)
{
#ifdef Q_OS_WIN
    // Write-through keeps the move from sitting in a cache after the call returns, since
    // syncFolder() does nothing on Windows.
    DWORD flags = MOVEFILE_WRITE_THROUGH;
    if (replace)
        flags |= MOVEFILE_REPLACE_EXISTING;
    if (::MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()),
                      reinterpret_cast<const wchar_t *>(to.utf16()), flags))
        return 0;
    return errnoFromWindowsError(::GetLastError());
#else
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // rename(2) replaces an existing target in one step.
    if (replace)
        return std::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
    // RENAME_NOREPLACE makes the check for a taken name and the rename a single step, so a file
    // created in between is never overwritten.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        == 0)
        return 0;
    // A file system without that rename: a link refuses a taken name too.
    if (errno != EINVAL)
        return errno;
    // link() fails with EEXIST on a taken name, and the old name is removed only after the new one
    // exists.
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    ::unlink(source.constData());
    return 0;
#endif
}

} // namespace

int renameOver(const QString &from, const QString &to)
{
    return moveInPlace(from, to, true);
}

int linkFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    if (::CreateHardLinkW(reinterpret_cast<const wchar_t *>(to.utf16()),
                          reinterpret_cast<const wchar_t *>(from.utf16()), nullptr))
        return 0;
    // Read at once, before any other call can change the thread's last error.
    const DWORD code = ::GetLastError();
    // FAT and many network folders: no links at all, as link(2) says EPERM.
    if (code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED)
        return EPERM;
    return errnoFromWindowsError(code);
#else
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
               ? 0
               : errno;
#endif
}

void syncFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    // Windows keeps a folder's names with the move itself: moveInPlace()
    // writes through, and no folder can be flushed as a file can.
    Q_UNUSED(folder);
#else
    // A folder that cannot be opened is skipped, and the call reports no error either way.
    const int fd = openDescriptor(folder, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

DurableFile::DurableFile(const QString &target, Naming naming) : m_target(target), m_naming(naming)
{
}

DurableFile::~DurableFile()
{
    // An open m_fd means an unnamed file: closing it discards it unless linkat() has given it a
    // name.
    if (m_fd >= 0) {
        ::close(m_fd); // an unnamed file not put in place simply goes
        return;
    }
    // Once placed, the file lives under its new name and nothing is removed. A named temporary
    // that was never placed is deleted, along with any journal beside it.
    if (m_placed || m_path.isEmpty())
        return;
    QFile::remove(m_path);
    QFile::remove(m_path + QStringLiteral("-journal"));
}

bool DurableFile::create(QString *error)
{
    const QString folder = QFileInfo(m_target).absolutePath();
    // Clears dead writers' temporaries each time a new file is made, so leftovers of killed
    // programs do not pile up in the folder.
    removeDeadTemporaries(folder);
#ifdef O_TMPFILE
    if (m_naming == Naming::UnnamedWherePossible) {
        // O_TMPFILE takes the folder, not a file name, so the file is made on the target's file
        // system, where it can later be linked in.
        const int fd = openDescriptor(folder, O_TMPFILE | O_RDWR, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            m_fd = fd;
            // The /proc/self/fd path lets write(), flush() and outside writers reopen the unnamed
            // file by path, and lets linkat() with AT_SYMLINK_FOLLOW name it later.
            m_path = QStringLiteral("/proc/self/fd/%1").arg(fd);
            return true;
        }
        // Not every file system has unnamed files: fall back to a name.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return failed(error, errno);
    }
#endif
    return createNamed(error);
}

bool DurableFile::createNamed(QString *error)
{
    // O_EXCL makes creation fail on an existing name. A clash is retried with a fresh random
    // suffix up to 100 times, and any other error ends the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = temporaryName(m_target);
        const int fd = openDescriptor(name, O_CREAT | O_EXCL | O_WRONLY, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            ::close(fd);
            // The descriptor is already closed: write() and other writers reopen the file through
            // m_path.
            m_path = name;
            return true;
        }
        if (errno != EEXIST)
            return failed(error, errno);
    }
    return failed(error, EEXIST);
}

bool DurableFile::write(const QByteArray &bytes, QString *error)
{
    // O_TRUNC makes `bytes` the whole content even when the file already held data.
    const int fd = openDescriptor(m_path, O_WRONLY | O_TRUNC);
    if (fd < 0)
        return failed(error, errno);
    if (const int why = writeWhole(fd, bytes.constData(), bytes.size()); why != 0) {
        ::close(fd);
        return failed(error, why);
    }
    // close() can report a deferred write error, so its failure counts as a failed write.
    if (::close(fd) != 0)
        return failed(error, errno);
    return true;
}

bool DurableFile::flush(QFileDevice::Permissions mode, QString *error)
{
    // The unnamed file is synced through the descriptor kept open since create().
    if (m_fd >= 0) {
        if (syncDescriptor(m_fd) != 0 || !QFile::setPermissions(m_path, mode))
            return failed(error, errno);
        return true;
    }
#ifdef Q_OS_WIN
    // Windows flushes only through a descriptor open for writing.
    const int fd = openDescriptor(m_path, O_WRONLY);
#else
    // A read-only descriptor is enough for fsync here, so the file's content is not touched.
    const int fd = openDescriptor(m_path, O_RDONLY);
#endif
    const bool synced = fd >= 0 && syncDescriptor(fd) == 0;
    // errno is saved before close() can change it, so the reason reported is that of the open or
    // of the sync.
    const int why = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        return failed(error, why);
    if (!QFile::setPermissions(m_path, mode))
        return failed(error, errno);
    return true;
}

bool DurableFile::putInPlace(QFileDevice::Permissions mode, QString *error,
                             const std::function<void()> &letGo)
{
    // The data reaches the disk before any name points at it.
    if (!flush(mode, error))
        return false;
    if (letGo)
        letGo();
#ifndef Q_OS_WIN
    const QByteArray target = QFile::encodeName(m_target);
    if (m_fd >= 0) {
        // Linked in under a temporary name, then renamed over the target:
        // only a whole file ever has a name.
        for (int attempt = 0;; ++attempt) {
            // A fresh random name on each attempt. linkat() fails with EEXIST when the name is
            // taken, which is retried, and the error is returned once attempt reaches 100.
            const QByteArray named = QFile::encodeName(temporaryName(m_target));
            if (::linkat(AT_FDCWD, QFile::encodeName(m_path).constData(), AT_FDCWD,
                         named.constData(), AT_SYMLINK_FOLLOW)
                == 0) {
                // If the rename fails, the extra name is unlinked so no complete copy lingers
                // under a temporary name, and the target keeps its old file.
                if (std::rename(named.constData(), target.constData()) != 0) {
                    const int why = errno;
                    ::unlink(named.constData());
                    return failed(error, why);
                }
                break;
            }
            if (errno != EEXIST || attempt == 100)
                return failed(error, errno);
        }
        // Marks the move below as done. m_fd stays open, so the destructor only closes it.
        m_placed = true;
    }
#endif
    // Named temporaries, and every file on Windows, are moved by moveInPlace().
    if (!m_placed) {
        if (const int why = moveInPlace(m_path, m_target, true); why != 0)
            return failed(error, why);
        m_placed = true;
    }
    // Flushing the folder makes the new name itself durable, not just the file's bytes.
    syncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

bool DurableFile::putInPlaceAsNew(const QString &name, QFileDevice::Permissions mode, bool *taken,
                                  QString *error)
{
    *taken = false;
    if (!flush(mode, error))
        return false;
    int why = 0;
#ifndef Q_OS_WIN
    // linkat() fails with EEXIST on a taken name, so the unnamed file never overwrites an existing
    // one.
    if (m_fd >= 0) {
        if (::linkat(AT_FDCWD, QFile::encodeName(m_path).constData(), AT_FDCWD,
                     QFile::encodeName(name).constData(), AT_SYMLINK_FOLLOW)
            != 0)
            why = errno;
    } else
#endif
        why = moveInPlace(m_path, name, false);
    // Only EEXIST sets *taken, so a caller can tell a name clash from other failures.
    if (why != 0) {
        *taken = why == EEXIST;
        return failed(error, why);
    }
    m_placed = true;
    // The folder holding `name` is the one whose entries changed.
    syncFolder(QFileInfo(name).absolutePath());
    return true;
}

// Loops until every byte is written, moving `data` forward by each partial count; e.g. size 100
// with a first write of 60 continues with the last 40.
int writeWhole(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        // At most 1 GiB a call: Windows counts a write's bytes in 32 bits.
        const ssize_t written = ::write(fd, data, unsigned(std::min<qsizetype>(size, 1 << 30)));
        // EINTR means nothing was written, so the same write is retried.
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC; // a device that takes nothing more
        data += written;
        size -= qsizetype(written);
    }
    return 0;
}

bool writeFileDurably(const QString &path, const QByteArray &bytes, QString *error,
                      QFileDevice::Permissions mode)
{
    // Unnamed where possible, since nothing opens this file by name before it is placed.
    DurableFile file(path, DurableFile::Naming::UnnamedWherePossible);
    // && stops at the first failing step, leaving `error` as that step set it. The DurableFile's
    // destructor then discards whatever temporary was made.
    return file.create(error) && file.write(bytes, error) && file.putInPlace(mode, error);
}

namespace {

// Copies the bytes of `source` into `file`, made and still unplaced; then
// `place` puts it where it goes. The reasons name the file they are about.
bool copyThrough(const QString &source, const QString &target, DurableFile &file,
                 const std::function<bool(QString *why)> &place, QString *error)
{
    // Prefixes the reason with the file it concerns; a zero code becomes EIO.
    const auto fault = [error](const QString &path, int code) {
        if (error)
            *error = path + QStringLiteral(": ") + systemErrorText(code ? code : EIO);
        return false;
    };
    const int in = openDescriptor(source, O_RDONLY);
    if (in < 0)
        return fault(source, errno);
    QString why;
    // The temporary is opened through path(), which also works for an unnamed file.
    const int out = file.create(&why) ? openDescriptor(file.path(), O_WRONLY) : -1;
    if (out < 0) {
        const int code = errno;
        ::close(in);
        // A reason set by create() is preferred; otherwise the text comes from errno of the failed
        // open.
        if (error)
            *error = target + QStringLiteral(": ") + (why.isEmpty() ? systemErrorText(code) : why);
        return false;
    }
    int code = 0;
    // Records whether a failure came from reading `source` or from writing the copy, so the
    // message names the right file.
    bool fromSource = false;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            code = errno;
            fromSource = true;
            break;
        }
        // A read of 0 is the end of `source`. A failed writeWhole() stores its code and stops the
        // loop.
        if (got == 0 || (code = writeWhole(out, buffer, got)) != 0)
            break;
    }
    ::close(in);
    // A close failure counts only when nothing failed before it, so the first error is the one
    // reported.
    if (::close(out) != 0 && code == 0)
        code = errno;
    if (code != 0)
        return fault(fromSource ? source : target, code);
    // `place` runs only after a complete copy, and its reason is prefixed with `target`.
    if (!place(&why)) {
        if (error)
            *error = target + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

} // namespace

bool copyFileAtomically(const QString &source, const QString &target, QString *error)
{
    DurableFile file(target, DurableFile::Naming::UnnamedWherePossible);
    // putInPlace() replaces any existing target.
    return copyThrough(
        source, target, file, [&](QString *why) { return file.putInPlace(PrivateFileMode, why); },
        error);
}

bool copyFileAsNew(const QString &source, const QString &target, bool *taken, QString *error)
{
    *taken = false;
    DurableFile file(target, DurableFile::Naming::UnnamedWherePossible);
    // When `target` already exists, putInPlaceAsNew() sets *taken, and the destructor then
    // discards the finished copy.
    return copyThrough(
        source, target, file,
        [&](QString *why) { return file.putInPlaceAsNew(target, PrivateFileMode, taken, why); },
        error);
}

int renameAsNew(const QString &from, const QString &to)
{
    return moveInPlace(from, to, false);
}

void removeDeadTemporaries(const QString &folder)
{
    removeLeftovers(folder, temporaryNames());
}

} // namespace tavex
