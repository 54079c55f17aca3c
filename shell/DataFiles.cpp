/*
 * Moves the two databases between the data folder and the application folder around a run, always
 * through copyFileAtomically. That function writes a temporary file named with the process id,
 * flushes it, renames it over the target and flushes the folder. Before opening, restoreDataFiles
 * fills in missing files, and after opening, discardApplicationCopies drops spares. undoRestore
 * reverses a restore when start-up fails. removeLeftoverCopies deletes temporary files whose
 * process has ended, and writeShutdownCopies copies both databases back out at the end.
 */
#include "shell/DataFiles.h"

#include "shell/Backups.h"
#include "shell/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavex {
namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool fail(QString *error, const QString &file, int code)
{
    if (error)
        *error = file + QStringLiteral(": ") + systemText(code);
    return false;
}

bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        // write may accept fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            // A write interrupted by a signal is retried, not treated as an error.
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Restores a file missing from the data folder; true when it was copied in.
bool restore(const QString &inData, const QString &inApp)
{
    // Never overwrites: copies only when the data file is missing and the application copy exists.
    return !QFileInfo::exists(inData) && QFileInfo::exists(inApp)
           && copyFileAtomically(inApp, inData);
}

// Drops the spare copy when the data folder holds the file.
void discard(const QString &inData, const QString &inApp)
{
    // Only a regular file in the data folder lets the spare go; a folder of that name does not.
    if (QFileInfo(inData).isFile())
        QFile::remove(inApp);
}

bool processIsRunning(qint64 pid)
{
    // Signal 0 only probes. EPERM means the process exists under another user, and a pid of 0 or
    // below counts as gone.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Removes `folder`'s files named `<one of names>.tmp-<pid>` whose process is gone.
void removeLeftovers(const QString &folder, const QRegularExpression &names)
{
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        const QRegularExpressionMatch match = names.match(entry);
        // Group 1 holds the pid digits; a file whose process still runs is left alone.
        if (match.hasMatch() && !processIsRunning(match.captured(1).toLongLong()))
            QFile::remove(QDir(folder).filePath(entry));
    }
}

} // namespace

QString temporaryCopyName(const QString &target, qint64 pid)
{
    // For example, target "Barems.mdb" and pid 1234 give "Barems.mdb.tmp-1234".
    return target + QStringLiteral(".tmp-") + QString::number(pid);
}

bool copyFileAtomically(const QString &source, const QString &target, QString *error)
{
    const QByteArray sourcePath = QFile::encodeName(source);
    const QByteArray targetPath = QFile::encodeName(target);
    // The temporary file sits in the target's folder so the rename stays within one file system.
    const QByteArray tempPath = QFile::encodeName(temporaryCopyName(target, ::getpid()));

    const int in = ::open(sourcePath.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(error, source, errno);
    // O_TRUNC empties a stale temporary file of the same pid; mode 0600 keeps the copy private.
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
        // An interrupted read is retried; a real error or a failed write ends the loop with its
        // errno.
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
    // The data reaches the disk before the rename makes the target name point at it.
    if (code == 0 && ::fsync(out) != 0)
        code = errno;
    ::close(in);
    // A close error is kept only when nothing failed earlier.
    if (::close(out) != 0 && code == 0)
        code = errno;
    if (code == 0 && ::rename(tempPath.constData(), targetPath.constData()) != 0)
        code = errno;
    // On any failure the temporary file is removed and the target keeps its old contents.
    if (code != 0) {
        ::unlink(tempPath.constData());
        return fail(error, target, code);
    }
    // Make the rename itself durable.
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or flush the folder does not change the result: the copy is already in
    // place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

RestoredFiles restoreDataFiles(const AppPaths &paths)
{
    RestoredFiles restored;
    // The folder holds the case database: its user's only.
    const bool existed = QFileInfo(paths.dataFolder).isDir();
    // The folder counts as made only when it did not exist before and makePrivateFolder succeeded.
    restored.madeDataFolder = makePrivateFolder(paths.dataFolder) && !existed;
    if (restore(paths.caseDatabase(), paths.appCaseDatabase()))
        restored.copiedIn << paths.caseDatabase();
    if (restore(paths.normsDatabase(), paths.appNormsDatabase()))
        restored.copiedIn << paths.normsDatabase();
    return restored;
}

void undoRestore(const AppPaths &paths, const RestoredFiles &restored)
{
    for (const QString &file : restored.copiedIn)
        QFile::remove(file);
    if (restored.madeDataFolder)
        QDir().rmdir(paths.dataFolder); // only when empty
}

void discardApplicationCopies(const AppPaths &paths)
{
    discard(paths.caseDatabase(), paths.appCaseDatabase());
    discard(paths.normsDatabase(), paths.appNormsDatabase());
}

void prepareDataFiles(const AppPaths &paths)
{
    // The restore result is not needed, because the copies are never undone on this path.
    restoreDataFiles(paths);
    discardApplicationCopies(paths);
}

void removeLeftoverCopies(const AppPaths &paths)
{
    // The pid is 1 to 10 digits, matching what removeLeftovers passes to processIsRunning.
    const QString pidSuffix = QStringLiteral("\\.tmp-([0-9]{1,10})$");
    const QRegularExpression databases(
        QStringLiteral("^(?:") + QRegularExpression::escape(AppPaths::caseDatabaseName()) + u'|'
        + QRegularExpression::escape(AppPaths::normsDatabaseName()) + u')' + pidSuffix);
    removeLeftovers(paths.appFolder, databases);
    removeLeftovers(paths.dataFolder, databases);
    // Backup temporary files are recognised by the dated-copy pattern plus the pid suffix.
    removeLeftovers(backupFolder(paths),
                    QRegularExpression(u'^' + backupNamePattern() + pidSuffix));
}

QString writeShutdownCopies(const AppPaths &paths)
{
    QString error;
    // The case database goes first; when it fails, the norms database is not copied.
    if (!copyFileAtomically(paths.caseDatabase(), paths.appCaseDatabase(), &error))
        return error;
    if (!copyFileAtomically(paths.normsDatabase(), paths.appNormsDatabase(), &error))
        return error;
    return {};
}

} // namespace tavex
