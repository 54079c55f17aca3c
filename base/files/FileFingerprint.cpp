#include "base/files/FileFingerprint.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstring>

namespace tavex {
namespace {

constexpr qint64 ChunkSize = 1 << 20;

// Four independent 64-bit lanes of multiply-rotate rounds over 32-byte
// stripes, merged at the end with the length: several gigabytes a second,
// and every bit of the input reaches every bit of the result.
class Fingerprint {
public:
    void add(const char *data, qint64 size)
    {
        m_length += quint64(size);
        if (m_pending > 0) {
            const qint64 take = std::min<qint64>(size, Stripe - m_pending);
            std::memcpy(m_buffer.data() + m_pending, data, size_t(take));
            m_pending += take;
            data += take;
            size -= take;
            if (m_pending < Stripe)
                return;
            stripe(m_buffer.data());
            m_pending = 0;
        }
        for (; size >= Stripe; data += Stripe, size -= Stripe)
            stripe(data);
        std::memcpy(m_buffer.data(), data, size_t(size));
        m_pending = size;
    }

    QByteArray result() const
    {
        std::array<quint64, 4> lanes = m_lanes;
        quint64 tail = m_length * Prime5;
        for (qint64 i = 0; i < m_pending; ++i)
            tail = rotate(tail ^ (quint8(m_buffer[size_t(i)]) * Prime5), 11) * Prime1;
        QByteArray out;
        for (int i = 0; i < 4; ++i) {
            quint64 h = lanes[size_t(i)] ^ tail ^ (quint64(i) * Prime3);
            h ^= h >> 33;
            h *= Prime2;
            h ^= h >> 29;
            h *= Prime3;
            h ^= h >> 32;
            out.append(reinterpret_cast<const char *>(&h), sizeof h);
        }
        out.append(reinterpret_cast<const char *>(&m_length), sizeof m_length);
        return out;
    }

private:
    static constexpr qint64 Stripe = 32;
    static constexpr quint64 Prime1 = 0x9E3779B185EBCA87ULL;
    static constexpr quint64 Prime2 = 0xC2B2AE3D27D4EB4FULL;
    static constexpr quint64 Prime3 = 0x165667B19E3779F9ULL;
    static constexpr quint64 Prime5 = 0x27D4EB2F165667C5ULL;

    static quint64 rotate(quint64 value, int bits)
    {
        return (value << bits) | (value >> (64 - bits));
    }

    void stripe(const char *data)
    {
        for (size_t i = 0; i < 4; ++i) {
            quint64 word;
            std::memcpy(&word, data + 8 * i, sizeof word);
            m_lanes[i] = rotate(m_lanes[i] + word * Prime2, 31) * Prime1;
        }
    }

    std::array<quint64, 4> m_lanes{Prime1 + Prime2, Prime2, 0, 0 - Prime1};
    std::array<char, Stripe> m_buffer{};
    qint64 m_pending = 0;
    quint64 m_length = 0;
};

} // namespace

FileAgainstCopy readAgainstCopy(const QString &path, const QString &copy)
{
    FileAgainstCopy seen;
    const QFileInfo info(path);
    // Only a regular file: a pipe would wait for ever.
    if (!info.isFile())
        return seen;
    seen.size = info.size();
    seen.modified = info.lastModified();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return seen;
    // A copy made by hand, or changed since, has a time of its own.
    QFile other(copy);
    const QFileInfo copyInfo(copy);
    bool comparing = !copy.isEmpty() && copyInfo.isFile() && copyInfo.size() == seen.size
                     && copyInfo.lastModified() == seen.modified && other.open(QIODevice::ReadOnly);
    QByteArray chunk(ChunkSize, Qt::Uninitialized), otherChunk;
    if (comparing)
        otherChunk.resize(ChunkSize);
    Fingerprint fingerprint;
    qint64 total = 0;
    for (;;) {
        const qint64 got = file.read(chunk.data(), ChunkSize);
        if (got < 0)
            return {};
        if (got == 0)
            break;
        total += got;
        fingerprint.add(chunk.constData(), got);
        if (comparing)
            comparing = other.read(otherChunk.data(), got) == got
                        && std::memcmp(chunk.constData(), otherChunk.constData(), size_t(got)) == 0;
    }
    seen.fingerprint = fingerprint.result();
    seen.sameAsCopy = comparing && total == seen.size && other.read(1).isEmpty();
    return seen;
}

bool markAsCopyOf(const QString &copy, const QString &source)
{
    const QDateTime modified = QFileInfo(source).lastModified();
    QFile file(copy);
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
