#include "base/PrivateFiles.h"
#include "base/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <direct.h>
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
    for (const QString &level : missing) {
#ifdef Q_OS_WIN
        // A folder inherits its parent's access list: under the user's
        // profile (AppData, Documents) only the user and the system reach it.
        const int made = ::_wmkdir(reinterpret_cast<const wchar_t *>(level.utf16()));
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
    // No mode to narrow: the access list above decides (see above).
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
