// The fingerprint that tells a file is byte for byte one seen before, and
// the comparison with its copy made in the same reading.
#include "base/files/FileFingerprint.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tavex;

namespace {

// Bytes that vary along the file: i*7 alone would repeat every 256 bytes, and the i/251 term
// shifts it, so at i = 251 the byte is (1757 + 1) & 0xff = 222 instead of 1757 & 0xff = 221.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

} // namespace

TEST(FileFingerprint, AnyChangeOfAByteOrOfTheSizeIsTold)
{
    // Sizes around the 32-byte stripes and the 1 MB chunks of the reading.
    for (const qsizetype size : {qsizetype(1), qsizetype(31), qsizetype(32), qsizetype(33),
                                 qsizetype(1 << 20), qsizetype((1 << 20) + 5)}) {
        TempDir temp;
        const QByteArray original = pattern(size);
        temp.write("fitxer", original);
        temp.write("copia", original);
        // The copy has to be marked as made from the file for readAgainstCopy to count it the
        // same; NoCopyOrNoFileIsNeverTheSame shows that equal bytes alone are not enough.
        ASSERT_TRUE(markAsCopyOf(temp.path("copia"), temp.path("fitxer")));
        // One reading gives both the file's fingerprint and whether it matches the copy; the
        // fingerprint must equal the copy's own, and unchangedSince must accept the file as read.
        const FileAgainstCopy seen = readAgainstCopy(temp.path("fitxer"), temp.path("copia"));
        EXPECT_TRUE(seen.sameAsCopy) << size;
        EXPECT_EQ(seen.fingerprint, fileFingerprint(temp.path("copia"))) << size;
        EXPECT_TRUE(unchangedSince(temp.path("fitxer"), seen)) << size;

        struct Change {
            const char *what;
            QByteArray bytes;
        };
        QByteArray first = original, last = original, middle = original;
        // For size 1 the first, last and middle byte are all index 0, and "one byte less" leaves
        // an empty file.
        first[0] = char(first[0] ^ 1);
        last[size - 1] = char(last[size - 1] ^ 0x80);
        middle[size / 2] = char(middle[size / 2] + 1);
        const Change changes[] = {{"first byte", first},
                                  {"last byte", last},
                                  {"middle byte", middle},
                                  {"one byte more", original + '\0'},
                                  {"one byte less", original.left(size - 1)}};
        for (const Change &c : changes) {
            temp.write("copia", c.bytes);
            // The copy is marked again after each rewrite, so only the changed bytes can make it
            // differ.
            markAsCopyOf(temp.path("copia"), temp.path("fitxer"));
            EXPECT_NE(fileFingerprint(temp.path("copia")), seen.fingerprint) << size << c.what;
            EXPECT_FALSE(readAgainstCopy(temp.path("fitxer"), temp.path("copia")).sameAsCopy)
                << size << c.what;
        }
    }
}

TEST(FileFingerprint, NoCopyOrNoFileIsNeverTheSame)
{
    TempDir temp;
    temp.write("fitxer", pattern(100));
    // The same bytes, but not marked as made of the file: copied by hand.
    temp.write("a-ma", pattern(100));
    QFile byHand(temp.path("a-ma"));
    ASSERT_TRUE(byHand.open(QIODevice::ReadWrite));
    // The hand-made copy's time is set a minute back, so it carries the same bytes without the
    // marking readAgainstCopy looks for.
    ASSERT_TRUE(byHand.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                   QFileDevice::FileModificationTime));
    byHand.close();
    EXPECT_FALSE(readAgainstCopy(temp.path("fitxer"), temp.path("a-ma")).sameAsCopy);
    QDir().mkpath(temp.path("carpeta"));
    EXPECT_FALSE(readAgainstCopy(temp.path("fitxer"), temp.path("no-hi-es")).sameAsCopy);
    EXPECT_FALSE(readAgainstCopy(temp.path("fitxer"), temp.path("carpeta")).sameAsCopy);
    EXPECT_FALSE(readAgainstCopy(temp.path("fitxer"), QString()).sameAsCopy);
    // A missing file yields an empty fingerprint, which unchangedSince must never take as
    // unchanged.
    const FileAgainstCopy missing = readAgainstCopy(temp.path("no-hi-es"), temp.path("fitxer"));
    EXPECT_FALSE(missing.sameAsCopy);
    EXPECT_TRUE(missing.fingerprint.isEmpty());
    EXPECT_FALSE(unchangedSince(temp.path("no-hi-es"), missing));
}
