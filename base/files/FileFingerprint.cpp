/*
 * Reads a file in 1 MiB chunks, hashing it with BLAKE2b-256. When a copy has the same size and
 * modification time, it compares the two byte by byte in the same pass. markAsCopyOf() gives the
 * copy the source's time so that later reads take it up for comparison, and unchangedSince()
 * re-checks the size and time recorded in the result.
 */
#include "base/files/FileFingerprint.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace tavex {
namespace {

constexpr qint64 ChunkSize = 1 << 20;

} // namespace

FileAgainstCopy readAgainstCopy(const QString &path, const QString &copy)
{
    FileAgainstCopy seen;
    const QFileInfo info(path);
    // Only a regular file: a pipe would wait for ever.
    if (!info.isFile())
        return seen;
    // Size and time are taken before reading, so unchangedSince() can later notice a write that
    // came afterwards.
    seen.size = info.size();
    seen.modified = info.lastModified();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return seen;
    // A copy made by hand, or changed since, has a time of its own.
    QFile other(copy);
    const QFileInfo copyInfo(copy);
    // The bytes are compared only when size and time match, so a copy changed since it was marked
    // is not even read.
    bool comparing = !copy.isEmpty() && copyInfo.isFile() && copyInfo.size() == seen.size
                     && copyInfo.lastModified() == seen.modified && other.open(QIODevice::ReadOnly);
    QByteArray chunk(ChunkSize, Qt::Uninitialized), otherChunk;
    if (comparing)
        otherChunk.resize(ChunkSize);
    // Accidental change is what it tells, so speed decides the algorithm.
    QCryptographicHash fingerprint(QCryptographicHash::Blake2b_256);
    qint64 total = 0;
    for (;;) {
        const qint64 got = file.read(chunk.data(), ChunkSize);
        // A read error returns an empty result (size -1, no fingerprint) rather than a partial
        // hash.
        if (got < 0)
            return {};
        if (got == 0)
            break;
        total += got;
        fingerprint.addData(QByteArrayView(chunk.constData(), got));
        // Once a chunk differs, `comparing` stays false and the copy is read no further.
        if (comparing)
            comparing = other.read(otherChunk.data(), got) == got
                        && std::memcmp(chunk.constData(), otherChunk.constData(), size_t(got)) == 0;
    }
    seen.fingerprint = fingerprint.result();
    // `total` must equal the size taken before reading and the copy must have no byte left, so a
    // file that grew or shrank during the read is not called the same.
    seen.sameAsCopy = comparing && total == seen.size && other.read(1).isEmpty();
    return seen;
}

bool markAsCopyOf(const QString &copy, const QString &source)
{
    const QDateTime modified = QFileInfo(source).lastModified();
    QFile file(copy);
    // An invalid time, as for a missing source, gives false without opening the copy.
    return modified.isValid() && file.open(QIODevice::ReadWrite)
           && file.setFileTime(modified, QFileDevice::FileModificationTime);
}

QByteArray fileFingerprint(const QString &path)
{
    return readAgainstCopy(path, QString()).fingerprint;
}

bool unchangedSince(const QString &path, const FileAgainstCopy &seen)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() == seen.size && info.lastModified() == seen.modified;
}

} // namespace tavex
