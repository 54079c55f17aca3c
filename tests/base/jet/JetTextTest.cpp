// Texts of a Jet 4 file from their stored bytes, as Access writes them:
// nothing a file holds is lost on the way to the importer.
#include "base/jet/JetText.h"

#include <gtest/gtest.h>

using tavex::jet::jet4Text;

TEST(JetText, EveryUtf16UnitComesThroughAsStored)
{
    const QChar nul(u'\0');
    const struct {
        QByteArray stored;
        std::optional<QString> text;
    } cases[] = {
        {QByteArray(), QString()},
        // UTF-16LE, a character beyond U+FFFF as its two halves.
        {QByteArray("P\0o\0l\0 \0\x3D\xD8\x00\xDE", 12), QString::fromUtf8("Pol \xF0\x9F\x98\x80")},
        {QByteArray("A\0\0\0B\0", 6), QStringLiteral("A") + nul + QStringLiteral("B")},
        {QByteArray("J\0\x3D\xD8", 4), QStringLiteral("J") + QChar(char16_t(0xD83D))},
        {QByteArray("A\0\x1B\0", 4), QStringLiteral("A\x1B")},
        // Compressed: one byte a character, a zero switches to two and back.
        {QByteArray("\xFF\xFE\xC0ngels", 8), QStringLiteral("Àngels")},
        {QByteArray("\xFF\xFE"
                    "ab\0\x41\x01\xAC\x20\0cd",
                    12),
         QStringLiteral("abŁ€cd")},
        // An odd byte of UTF-16 left over is no text.
        {QByteArray("A\0B", 3), std::nullopt},
        {QByteArray("\xFF\xFE"
                    "a\0\x41",
                    5),
         std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jet4Text(c.stored), c.text) << c.stored.toHex().data();
}
