/*
 * Decides whether a process number belongs to a live TAVEX program and, on that basis, deletes
 * temporary files left in a folder by writers that died. removeLeftovers() matches each file name
 * against a pattern whose first group is a process number, and it keeps the file whenever
 * tavexIsRunning() says that process may still be writing it.
 */
#include "base/files/Leftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace tavex {

bool tavexIsRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    // This process itself counts, so one of our own live temporaries is never removed.
    if (pid == QCoreApplication::applicationPid())
        return true;
#ifdef Q_OS_WIN
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    // Access denied means the process exists but cannot be examined, so it counts as running; any
    // other failure means there is no such process.
    if (!process)
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD exitCode = 0;
    wchar_t image[MAX_PATH * 4];
    DWORD length = DWORD(std::size(image));
    const bool running = ::GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    const bool named = ::QueryFullProcessImageNameW(process, 0, image, &length);
    ::CloseHandle(process);
    if (!running)
        return false;
    if (!named)
        return true;
    // A live process with another executable name means the number was reused, so the file counts
    // as a leftover.
    return QFileInfo(QString::fromWCharArray(image, int(length)))
        .fileName()
        .startsWith(QLatin1String("tavex"), Qt::CaseInsensitive);
#else
    // Signal 0 only checks that the process exists; EPERM means it exists under another user.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return true;
    // comm holds the executable's short name and a newline, which a prefix check ignores.
    return comm.readAll().startsWith("tavex");
#endif
}

void removeLeftovers(const QString &folder, const QRegularExpression &names)
{
    // Hidden and system files are listed too, so leftovers with such attributes are found.
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        const QRegularExpressionMatch match = names.match(entry);
        if (match.hasMatch() && !tavexIsRunning(match.captured(1).toLongLong()))
            QFile::remove(QDir(folder).filePath(entry));
    }
}

} // namespace tavex
