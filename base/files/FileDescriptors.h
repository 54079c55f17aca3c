#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tavex {

// The C library's file descriptors, the same on Linux and Windows: a unit
// that reads or writes through a descriptor opens it here.

// Opens `path` as open(2) does with `flags` (and `mode` for a new file). The
// descriptor is never inherited by a program we start; on Windows it is
// binary (no newline translation) and the path goes in whole as UTF-16.
// -1 with errno set on failure.
int openDescriptor(const QString &path, int flags, int mode = 0);

// For a device or a pipe that may have no writer: open without waiting for
// one (nothing on Windows, whose opens never wait so).
int openNotWaiting();

// Flushes what was written through `fd` to the disk: 0, or -1 with errno.
int syncDescriptor(int fd);

// Reads up to `size` bytes at `offset` without moving the file position
// where the system allows; the count read, or -1 with errno.
qint64 readDescriptorAt(int fd, char *data, qint64 size, qint64 offset);

// Whether `path` names the very file open as `fd` (not another file put in
// its place since); false when either cannot be asked.
bool isSameFile(int fd, const QString &path);

// Opens `path` for reading so that no other process can open it until the
// descriptor is closed: on Windows no sharing at all (an engine that tries
// gets "in use"). Linux has no such mode: there it is openDescriptor(), and
// the engine's locks hold the file. -1 with errno set on failure (EACCES
// while another process has the file open, on Windows, after waiting about
// a second for it to let go: a virus scanner or an indexer holds a file for
// moments).
int openDescriptorAlone(const QString &path);

// Which file is open as `fd`, with its size and the time of its last write:
// two stamps of one name differ when the file was written or another file
// put in its place in between.
struct FileStamp {
    quint64 volume = 0;
    quint64 index = 0;
    qint64 size = 0;
    qint64 written = 0; // in the system's own unit
    bool operator==(const FileStamp &) const = default;
};
std::optional<FileStamp> fileStamp(int fd);

} // namespace tavex
