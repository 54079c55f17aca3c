#pragma once

#include <QByteArray>
#include <QString>

namespace tavex {

// A setting file read as a setting, never as whatever the path may hold: a
// folder, a named pipe (whose open or read would wait for ever), a device
// (/dev/zero never ends), a socket, or a file far too large for a setting
// is refused, and its open never waits.
struct SettingFile {
    enum class Outcome { Missing, Read, Refused };
    Outcome outcome = Outcome::Missing;
    QByteArray content; // Read: the whole file
    QString refusal;    // Refused: why, in Catalan, naming the path (never its content)
    // Read: whether the file's mode lets its group or others read or write
    // it (always false on Windows, which has no such mode).
    bool othersMayReadIt = false;
};

// The most a setting file may hold.
inline constexpr qint64 SettingFileLimit = 64 * 1024;

// Reads `path` (a link is followed to what it names) if it is a regular
// file of at most SettingFileLimit bytes.
SettingFile readSettingFile(const QString &path);

} // namespace tavex
