#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tavex {

// A fingerprint of a file's bytes (a hash): tells that a file is
// byte for byte one seen before, at a fraction of the cost of reading it
// through the engine. It tells accidental change (damage, another program's
// write), not a forgery: whoever can write the file can damage it anyway.
// Empty when the file cannot be read.
QByteArray fileFingerprint(const QString &path);

// Gives the copy at `copy` the modification time of the file it was made
// from: what binds a copy to the file it was made of (see readAgainstCopy).
// False when the system refuses.
bool markAsCopyOf(const QString &copy, const QString &source);

// What reading a file beside a copy of it found.
struct FileAgainstCopy {
    QByteArray fingerprint;  // the file's, as fileFingerprint() gives it
    bool sameAsCopy = false; // the copy marked as made of it (markAsCopyOf), with the same bytes
    qint64 size = -1;        // the file as it was read, to tell a change since
    QDateTime modified;
};

// Reads the file at `path` once, comparing it with `copy` as it goes. Not for
// a file an engine of this process holds: closing a descriptor of our own on
// it would let go of the engine's lock.
FileAgainstCopy readAgainstCopy(const QString &path, const QString &copy);

// True when the file at `path` still has the size and time `seen` read.
bool unchangedSince(const QString &path, const FileAgainstCopy &seen);

} // namespace tavex
