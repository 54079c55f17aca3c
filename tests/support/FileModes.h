#pragma once

#include <QFile>
#include <QString>
#include <sys/stat.h>
#include <sys/types.h>
#ifndef _WIN32
#include <unistd.h>
#endif

// The permission bits of a file or folder, 0 when it is missing. Windows
// keeps no such bits: its C library shows a file it may write as 0666 (0444
// when read-only) and a folder as 0777, whoever its access list lets in
// (our files and folders get their user-only list from
// base/OwnerOnlyAccess.h, which OwnerOnlyAccessTest checks). A test states
// what each system shows.
inline unsigned modeOf(const QString &path)
{
#ifdef _WIN32
    struct _stat64 info {};
    return ::_wstat64(reinterpret_cast<const wchar_t *>(path.utf16()), &info) == 0
               ? unsigned(info.st_mode) & 07777u
               : 0u;
#else
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777u : 0u;
#endif
}

// What modeOf shows for a file or folder only its user may read and write,
// and for a file every user may read.
#ifdef _WIN32
inline constexpr unsigned PrivateFileBits = 0666, PrivateFolderBits = 0777, SharedFileBits = 0666;
#else
inline constexpr unsigned PrivateFileBits = 0600, PrivateFolderBits = 0700, SharedFileBits = 0644;
#endif

// Whether taking away a file's permission bits keeps this process from
// reading it: not for root, who reads any file, and not on Windows, where
// the bits only set the read-only attribute (an access list would be needed).
inline bool UnreadableFilesPossible()
{
#ifdef _WIN32
    return false;
#else
    return ::geteuid() != 0;
#endif
}
