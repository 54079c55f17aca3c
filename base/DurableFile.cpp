/*
 * Replaces files so that readers see either the old content or the whole new one. The bytes go
 * first to a temporary in the target's folder, either unnamed (O_TMPFILE) or under a random name
 * carrying the process number. That temporary is synced, given its mode, then renamed or linked
 * onto the final name, and the folder is synced after it. DurableFile holds one such write:
 * create, then write, then putInPlace or putInPlaceAsNew; its destructor drops a temporary that
 * was never placed. Each create first sweeps temporaries whose writer has died.
 */
#include "base/DurableFile.h"

#include "base/Leftovers.h"
#include "base/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavex {
namespace {

// "<name>.tmp-<pid>-XXXXXX": the process number tells a dead writer's file.
const QRegularExpression &temporaryNames()
{
    // Group 1 captures the process number for removeLeftovers; the optional -journal ending lets a
    // companion file named after a temporary be swept with it.
    static const QRegularExpression names(
        QStringLiteral("^.+\\.tmp-([0-9]{1,10})-[A-Za-z0-9]{6}(-journal)?$"));
    return names;
}

QString randomSuffix()
{
    // 62 characters, and bounded(62) picks an index from 0 to 61; six of them give 62^6 possible
    // suffixes.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::system()->bounded(62)]);
    return suffix;
}

QString temporaryName(const QString &target)
{
    // Target data.db in process 4321 gives something like data.db.tmp-4321-aB3xYz, which
    // temporaryNames matches.
    return target + QStringLiteral(".tmp-%1-").arg(::getpid()) + randomSuffix();
}

bool failed(QString *error, int code)
{
    // A zero code still yields a reason, reported as EIO.
    if (error)
        *error = systemErrorText(code ? code : EIO);
    return false;
}

} // namespace

void syncFolder(const QString &folder)
{
    // Syncing the folder itself makes a rename or link in it last through a crash; a folder that
    // cannot be opened is skipped silently.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

DurableFile::DurableFile(const QString &target, Naming naming) : m_target(target), m_naming(naming)
{
}

DurableFile::~DurableFile()
{
    if (m_fd >= 0) {
        ::close(m_fd); // an unnamed file not put in place simply goes
        return;
    }
    // A placed temporary is now the target and must stay; an empty path means nothing was created.
    // Otherwise the named temporary and any journal beside it go.
    if (m_placed || m_path.isEmpty())
        return;
    QFile::remove(m_path);
    QFile::remove(m_path + QStringLiteral("-journal"));
}

bool DurableFile::create(QString *error)
{
    const QString folder = QFileInfo(m_target).absolutePath();
    removeDeadTemporaries(folder);
    if (m_naming == Naming::UnnamedWherePossible) {
        // The nameless file stays open in m_fd; its /proc/self/fd path lets write and flush reopen
        // it by path as if it were named.
        const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            m_fd = fd;
            m_path = QStringLiteral("/proc/self/fd/%1").arg(fd);
            return true;
        }
        // Not every file system has unnamed files: fall back to a name.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return failed(error, errno);
    }
    // Reached for named temporaries, or when O_TMPFILE failed with one of the three errors a file
    // system without unnamed files gives.
    return createNamed(error);
}

bool DurableFile::createNamed(QString *error)
{
    // O_EXCL refuses an existing name, so a clash retries with a fresh suffix, up to 100 times;
    // any other error stops at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = temporaryName(m_target);
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            ::close(fd);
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
    // O_TRUNC makes each call replace the whole content, so only the last bytes written are kept.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return failed(error, errno);
    if (const int why = writeWhole(fd, bytes.constData(), bytes.size()); why != 0) {
        ::close(fd);
        return failed(error, why);
    }
    // The result of close is checked too: a write error may first appear there.
    if (::close(fd) != 0)
        return failed(error, errno);
    return true;
}

bool DurableFile::flush(QFileDevice::Permissions mode, QString *error)
{
    if (m_fd >= 0) {
        // The unnamed file is synced through its own descriptor and its mode set through the /proc
        // path.
        if (::fsync(m_fd) != 0 || !QFile::setPermissions(m_path, mode))
            return failed(error, errno);
        return true;
    }
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // errno is kept before close can overwrite it.
    const int why = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        return failed(error, why);
    if (!QFile::setPermissions(m_path, mode))
        return failed(error, errno);
    return true;
}

bool DurableFile::putInPlace(QFileDevice::Permissions mode, QString *error)
{
    // Contents and mode reach the disk before the file takes its final name.
    if (!flush(mode, error))
        return false;
    const QByteArray target = QFile::encodeName(m_target);
    if (m_fd >= 0) {
        // Linked in under a temporary name, then renamed over the target:
        // only a whole file ever has a name.
        for (int attempt = 0;; ++attempt) {
            // linkat gives the nameless file a name but cannot replace an existing one; rename to
            // the target then replaces it in one step.
            const QByteArray named = QFile::encodeName(temporaryName(m_target));
            if (::linkat(AT_FDCWD, QFile::encodeName(m_path).constData(), AT_FDCWD,
                         named.constData(), AT_SYMLINK_FOLLOW)
                == 0) {
                // If the rename fails, the extra link is removed and only the unnamed file, closed
                // by the destructor, remains.
                if (std::rename(named.constData(), target.constData()) != 0) {
                    const int why = errno;
                    ::unlink(named.constData());
                    return failed(error, why);
                }
                break;
            }
            // EEXIST means the random name was taken: retry, up to attempt 100, that is 101 tries;
            // any other error fails at once.
            if (errno != EEXIST || attempt == 100)
                return failed(error, errno);
        }
    } else if (std::rename(QFile::encodeName(m_path).constData(), target.constData()) != 0) {
        return failed(error, errno);
    }
    // m_placed keeps the destructor from deleting what is now the target.
    m_placed = true;
    syncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

// Unlike putInPlace, never replaces: an existing name fails with *taken set, so the caller can
// choose another name.
bool DurableFile::putInPlaceAsNew(const QString &name, QFileDevice::Permissions mode, bool *taken,
                                  QString *error)
{
    *taken = false;
    if (!flush(mode, error))
        return false;
    const QByteArray target = QFile::encodeName(name);
    const QByteArray from = QFile::encodeName(m_path);
    int placed = 0;
    if (m_fd >= 0) {
        // linkat refuses an existing target by itself.
        placed =
            ::linkat(AT_FDCWD, from.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW);
    } else {
        // RENAME_NOREPLACE fails with EEXIST instead of overwriting.
        placed =
            ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
        // A file system without that rename: a link refuses a taken name too.
        if (placed != 0 && errno == EINVAL) {
            placed = ::link(from.constData(), target.constData());
            // link leaves the temporary name behind as well; unlinking it leaves only the new
            // name.
            if (placed == 0)
                ::unlink(from.constData());
        }
    }
    if (placed != 0) {
        *taken = errno == EEXIST;
        return failed(error, errno);
    }
    m_placed = true;
    syncFolder(QFileInfo(name).absolutePath());
    return true;
}

int writeWhole(int fd, const char *data, qsizetype size)
{
    // Short writes advance through the buffer and EINTR retries, so the loop ends only when every
    // byte is written or an error occurs. It returns an errno value, or 0.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(size));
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
    DurableFile file(path, DurableFile::Naming::UnnamedWherePossible);
    // Each step runs only if the one before succeeded; on any failure the destructor removes the
    // temporary.
    return file.create(error) && file.write(bytes, error) && file.putInPlace(mode, error);
}

bool copyFileAtomically(const QString &source, const QString &target, QString *error)
{
    // The reasons name the file they are about.
    const auto fault = [error](const QString &file, int code) {
        if (error)
            *error = file + QStringLiteral(": ") + systemErrorText(code ? code : EIO);
        return false;
    };
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fault(source, errno);
    DurableFile file(target, DurableFile::Naming::UnnamedWherePossible);
    QString why;
    // create's own reason goes into why; if create worked but open failed, why stays empty and
    // errno from open is reported.
    const int out = file.create(&why)
                        ? ::open(QFile::encodeName(file.path()).constData(), O_WRONLY | O_CLOEXEC)
                        : -1;
    if (out < 0) {
        const int code = errno;
        ::close(in);
        if (error)
            *error = target + QStringLiteral(": ") + (why.isEmpty() ? systemErrorText(code) : why);
        return false;
    }
    int code = 0;
    bool fromSource = false;
    // A 64 KiB buffer on the stack.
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
        // A read of 0 is the end of the source; a failed write sets code and ends the loop.
        if (got == 0 || (code = writeWhole(out, buffer, got)) != 0)
            break;
    }
    ::close(in);
    // A close error counts only when nothing failed earlier, so the first reason is the one kept.
    if (::close(out) != 0 && code == 0)
        code = errno;
    if (code != 0)
        return fault(fromSource ? source : target, code);
    // The copy gets PrivateFileMode whatever the source's permissions were.
    if (!file.putInPlace(PrivateFileMode, &why)) {
        if (error)
            *error = target + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

void removeDeadTemporaries(const QString &folder)
{
    removeLeftovers(folder, temporaryNames());
}

} // namespace tavex
