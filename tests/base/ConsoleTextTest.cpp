// What the tools print: control characters in values written out, every
// byte of the text written, under any locale.
#include "base/text/ConsoleText.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <cstdio>

using tavex::withControlsEscaped;

TEST(ConsoleText, ControlCharactersAreWrittenOut)
{
    const QChar nul(u'\0');
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("Àngels Ł"), QStringLiteral("Àngels Ł")},
        {QString::fromUtf8("Pol \xF0\x9F\x98\x80"), QString::fromUtf8("Pol \xF0\x9F\x98\x80")},
        {QStringLiteral("\x1B]0;x\x07Jan\x1B[2J"), QStringLiteral("\\x1B]0;x\\x07Jan\\x1B[2J")},
        {QStringLiteral("Anna") + nul + QStringLiteral("Puig"), QStringLiteral("Anna\\x00Puig")},
        {QStringLiteral("a\tb\r\nc\x7F"), QStringLiteral("a\\x09b\\x0D\\x0Ac\\x7F")},
        {QString(QChar(char16_t(0x9B))) + QStringLiteral("31m"), QStringLiteral("\\x9B31m")},
        {QString(QChar(char16_t(0x202E))) + QStringLiteral("abc"), QStringLiteral("\\u202Eabc")},
        {QStringLiteral("J") + QChar(char16_t(0xD83D)), QStringLiteral("J\\uD83D")},
        {QString(QChar(char16_t(0xDE00))) + QChar(char16_t(0xD83D)),
         QStringLiteral("\\uDE00\\uD83D")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withControlsEscaped(c.text), c.shown) << c.text.toStdString();
    // With the second argument true, a newline is kept as it is.
    EXPECT_EQ(withControlsEscaped(QStringLiteral("a\nb"), true), QStringLiteral("a\nb"));
}

TEST(ConsoleText, ALineIsWrittenWholeWithItsControlsWrittenOut)
{
    // A temporary file takes the place of the console stream, so the bytes written can be read
    // back exactly.
    std::FILE *stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    tavex::writeConsoleLine(stream, QStringLiteral("Fila 3 (Anna") + QChar(u'\0')
                                        + QStringLiteral("Puig\x1B[2J): s'afegeix\nFila 4"));
    std::rewind(stream);
    char read[256] = {};
    const size_t got = std::fread(read, 1, sizeof read, stream);
    std::fclose(stream);
    // Inside the line, the NUL and the escape sequence are written out while the newline is kept,
    // and a final newline ends the line.
    EXPECT_EQ(QByteArray(read, qsizetype(got)),
              QByteArray("Fila 3 (Anna\\x00Puig\\x1B[2J): s'afegeix\nFila 4\n"));
}
