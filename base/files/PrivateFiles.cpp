#include "base/files/PrivateFiles.h"
#include "base/text/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include "base/files/OwnerOnlyAccess.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tavex {

bool makePrivateFolder(const QString &folder, QString *error)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    // The levels that are missing, outermost first.
    QStringList missing;
    for (QString level = clean; !QFileInfo::exists(level);) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).path();
        if (parent == level)
            break;
        level = parent;
    }
#ifdef Q_OS_WIN
    OwnerOnlyAccess access(OwnerOnlyAccess::Kind::Folder);
    // Only a folder still to be made needs the list: one already there is
    // checked below as it is.
    if (!missing.isEmpty() && !access.attributes()) {
        if (error)
            *error = systemErrorText(EACCES);
        return false;
    }
#endif
    for (const QString &level : missing) {
#ifdef Q_OS_WIN
        // Made with the user's own access list, which what is made inside
        // it takes on, as 0700 does.
        const bool madeIt = ::CreateDirectoryW(reinterpret_cast<const wchar_t *>(level.utf16()),
                                               access.attributes());
        const int made = madeIt ? 0 : -1;
        if (!madeIt)
            errno = errnoFromWindowsError(::GetLastError());
#else
        const int made = ::mkdir(QFile::encodeName(level).constData(), 0700);
#endif
        if (made != 0 && errno != EEXIST) {
            if (error)
                *error = systemErrorText(errno);
            return false;
        }
    }
#ifdef Q_OS_WIN
    const QFileInfo info(clean);
    if (!info.isDir()) {
        if (error)
            *error = systemErrorText(info.exists() ? ENOTDIR : ENOENT);
        return false;
    }
    // A folder that was already there keeps its list: it may be one the
    // user shares on purpose, and only the files we make in it are ours.
    return true;
#else
    const QByteArray name = QFile::encodeName(clean);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        if (error)
            *error = systemErrorText(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        if (error)
            *error = systemErrorText(ENOTDIR);
        return false;
    }
    // mkdir's mode passes through the umask; a folder made earlier may be
    // open to others. Narrow it; a folder of another user is left as it is.
    if ((info.st_mode & 07777) != 0700 && info.st_uid == ::geteuid())
        ::chmod(name.constData(), 0700);
    return true;
#endif
}

} // namespace tavex
