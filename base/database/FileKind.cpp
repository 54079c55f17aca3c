#include "base/database/FileKind.h"

#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "base/files/FileDescriptors.h"
#include "base/jet/JetFile.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavex::db {

FileKind fileKind(const QString &path)
{
#ifdef Q_OS_WIN
    // No symbolic links to tell apart from what they point to.
    struct _stat64 info {};
    if (::_wstat64(reinterpret_cast<const wchar_t *>(path.utf16()), &info) != 0)
        return FileKind::Missing;
    if (!S_ISREG(info.st_mode))
        return FileKind::NotAFile;
#else
    const QByteArray name = QFile::encodeName(path);
    struct stat link {};
    if (::lstat(name.constData(), &link) != 0)
        return FileKind::Missing;
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return FileKind::NotAFile;
#endif
    if (info.st_size == 0)
        return FileKind::Empty;
    // Every unencrypted database starts with this header; an encrypted one
    // starts with random bytes.
    static const char header[] = "SQLite format 3";
    char first[sizeof header] = {};
    const int fd = openDescriptor(path, O_RDONLY | openNotWaiting());
    if (fd < 0)
        return FileKind::Encrypted;
    ssize_t got;
    do
        got = ::read(fd, first, sizeof first);
    while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got == ssize_t(sizeof first) && std::memcmp(first, header, sizeof header) == 0)
        return FileKind::Plain;
    // A Jet file is told by its header, or by its pages when the header is damaged.
    return jet::JetFile::looksLikeJet(path) ? FileKind::Jet : FileKind::Encrypted;
}

QStringList plainTableNames(const QString &path)
{
    QStringList names;
    try {
        auto database = Database::open(path, {.exclusive = false, .readOnly = true});
        auto tables = database->openQuery(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        for (; !tables->eof(); tables->moveNext())
            names << tables->field(0).toString();
    } catch (const DbError &) {
        return {};
    }
    return names;
}

} // namespace tavex::db
