#pragma once

#include <QFile>
#include <QString>
#ifndef _WIN32
#include <sys/stat.h>
#endif

// Things at a path that are not plain files: named pipes, symbolic links,
// devices. Windows has no named pipes in its file system and no /dev, its
// symbolic links need a privilege an ordinary user lacks, and QFile::link
// makes a shortcut there, a plain file. A test leaves out its cases of
// them where Possible is false.
namespace LinksAndPipes {
#ifdef _WIN32
inline constexpr bool Possible = false;
inline bool makePipe(const QString &)
{
    return false;
}
#else
inline constexpr bool Possible = true;
inline bool makePipe(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}
#endif
} // namespace LinksAndPipes
