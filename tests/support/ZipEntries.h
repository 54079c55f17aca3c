/*
 * Maps each file in a zip archive to its unpacked bytes. It walks the central directory that the
 * end record points to, then follows each entry's local header to its data. Stored entries are
 * copied, and deflated ones are inflated into a buffer of the recorded size. Any other method, a
 * bad directory signature or a failed inflate returns an empty map.
 */
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <zlib.h>

// The entries of a zip file (an XLSX workbook), read as any unzip tool
// would: through the central directory, stored or deflated. Empty when the
// file is no zip this reader understands.
inline QMap<QString, QByteArray> zipEntries(const QByteArray &zip)
{
    // Numbers in a zip are little-endian; u32 joins two u16 halves, low half first.
    const auto u16 = [&](qsizetype at) {
        return quint32(quint8(zip[at])) | quint32(quint8(zip[at + 1])) << 8;
    };
    const auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
    QMap<QString, QByteArray> entries;
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size())
        return entries;
    const quint32 count = u16(end + 10);
    qsizetype at = qsizetype(u32(end + 16));
    for (quint32 i = 0; i < count; ++i) {
        if (at + 46 > zip.size() || u32(at) != 0x02014b50)
            return {};
        const quint32 method = u16(at + 10), packed = u32(at + 20), size = u32(at + 24);
        const quint32 nameLength = u16(at + 28), extra = u16(at + 30), comment = u16(at + 32);
        const qsizetype local = qsizetype(u32(at + 42));
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        // The data follows the 30-byte local header and that header's own name and extra fields,
        // whose lengths are read there because they may differ from the central directory's.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        const QByteArray raw = zip.mid(data, packed);
        QByteArray out;
        if (method == 0) {
            out = raw;
        } else if (method == 8) {
            out.resize(size);
            z_stream stream{};
            // Negative window bits select raw deflate with no zlib header, the form zip stores.
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
            stream.avail_in = uInt(raw.size());
            stream.next_out = reinterpret_cast<Bytef *>(out.data());
            stream.avail_out = uInt(out.size());
            const int rc = inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            if (rc != Z_STREAM_END)
                return {};
        } else {
            return {};
        }
        entries.insert(name, out);
        at += 46 + nameLength + extra + comment;
    }
    return entries;
}
