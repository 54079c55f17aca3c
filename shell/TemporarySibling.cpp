/*
 * Reserves a temporary file beside a target, then flushes it, sets its mode and renames it over
 * the target; the destructor removes the leftover file and its journal when the rename never
 * happened.
 */
#include "shell/TemporarySibling.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavex {

TemporarySibling::TemporarySibling(const QString &target) : m_target(target) {}

TemporarySibling::~TemporarySibling()
{
    // Nothing to remove after a successful rename, or when create never got a name.
    if (m_placed || m_path.isEmpty())
        return;
    QFile::remove(m_path);
    QFile::remove(m_path + QStringLiteral("-journal"));
}

bool TemporarySibling::create(QString *error)
{
    const QFileInfo info(m_target);
    // QTemporaryFile makes it readable and writable by its owner only.
    QTemporaryFile reserve(info.absolutePath() + u'/' + info.fileName()
                           + QStringLiteral(".XXXXXX.tmp"));
    // The reserved file must survive when `reserve` goes out of scope, so the caller can fill it
    // under `m_path`.
    reserve.setAutoRemove(false);
    if (!reserve.open()) {
        if (error)
            *error = reserve.errorString();
        return false;
    }
    m_path = reserve.fileName();
    return true;
}

bool TemporarySibling::putInPlace(QFileDevice::Permissions mode, QString *error)
{
    const QByteArray from = QFile::encodeName(m_path);
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    // Flushing before the rename means the target is only ever replaced by data already on the
    // disk.
    bool done = fd >= 0 && ::fsync(fd) == 0;
    // errno is taken before close, which could overwrite it.
    int why = done ? 0 : errno;
    if (fd >= 0)
        ::close(fd);
    if (done && !QFile::setPermissions(m_path, mode)) {
        done = false;
        why = errno;
    }
    if (done && std::rename(from.constData(), QFile::encodeName(m_target).constData()) != 0) {
        done = false;
        why = errno;
    }
    if (!done) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(why ? why : EIO));
        return false;
    }
    m_placed = true;
    return true;
}

} // namespace tavex
