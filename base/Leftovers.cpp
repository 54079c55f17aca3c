/*
 * Removes files in a folder whose names carry the number of a process that is no longer a running
 * tavex. A file is kept whenever that process may still be one.
 */
#include "base/Leftovers.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace tavex {

bool tavexIsRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (pid == ::getpid())
        return true;
    // Signal 0 only probes; EPERM means the process exists under another user.
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    // An unreadable name counts as running, so the file is kept.
    if (!comm.open(QIODevice::ReadOnly))
        return true;
    return comm.readAll().startsWith("tavex");
}

void removeLeftovers(const QString &folder, const QRegularExpression &names)
{
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        const QRegularExpressionMatch match = names.match(entry);
        if (match.hasMatch() && !tavexIsRunning(match.captured(1).toLongLong()))
            QFile::remove(QDir(folder).filePath(entry));
    }
}

} // namespace tavex
