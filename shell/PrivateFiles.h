#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace tavex {

// Files that hold case data (databases, their copies, exports, printed
// PDFs) are readable and writable by their user only, and so are the
// folders that hold them, whatever the umask.
inline constexpr QFileDevice::Permissions PrivateFileMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Makes `folder` and any missing folder above it with mode 0700; a folder
// that already exists is narrowed to 0700 (only the last one: the folders
// above it may be shared). On failure returns false with the system's text
// in `error`.
bool makePrivateFolder(const QString &folder, QString *error = nullptr);

// Writes `bytes` to `path` with mode 0600 through a temporary file in the
// same folder (DurableFile) that replaces the old file only once it is
// whole. On failure the old file stays and `error` holds the reason, in
// Catalan.
bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Writes all `size` bytes to `fd`, a short write or an interruption going
// on where it stopped. Returns 0, or the error number that stopped it.
int writeWhole(int fd, const char *data, qsizetype size);

} // namespace tavex
