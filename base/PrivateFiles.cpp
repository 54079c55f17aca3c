#include "base/PrivateFiles.h"
#include "base/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        const QByteArray name = QFile::encodeName(level);
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
            if (error)
                *error = systemErrorText(errno);
            return false;
        }
    }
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
}

} // namespace tavex
