#pragma once

#include <QFileDevice>
#include <QString>

namespace tavex {

// Files that hold case data (databases, their copies, exports, printed
// PDFs) are readable and writable by their user only, and so are the
// folders that hold them, whatever the umask.
inline constexpr QFileDevice::Permissions PrivateFileMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Makes `folder` and any missing folder above it with mode 0700 (on
// Windows, with an access list for the user only); on Linux a folder that
// already exists is narrowed to 0700 (only the last one: the folders above
// it may be shared). On failure returns false with the system's text in
// `error`.
bool makePrivateFolder(const QString &folder, QString *error = nullptr);

} // namespace tavex
