/*
 * Turns a Jet 4 text value's stored bytes into a QString: plain UTF-16LE, or, after the FF FE
 * mark, a compressed form whose zero bytes switch the character width.
 */
#include "base/jet/JetText.h"

namespace tavex::jet {

namespace {

constexpr unsigned char CompressedMark[] = {0xFF, 0xFE};

bool appendUtf16(QByteArrayView bytes, QString &text)
{
    // An odd byte count cannot be UTF-16LE, and the caller gets none.
    if (bytes.size() % 2 != 0)
        return false;
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        text += QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8)));
    return true;
}

} // namespace

std::optional<QString> jet4Text(QByteArrayView stored)
{
    QString text;
    const bool compressed = stored.size() >= 2 && quint8(stored[0]) == CompressedMark[0]
                            && quint8(stored[1]) == CompressedMark[1];
    if (!compressed) {
        if (!appendUtf16(stored, text))
            return std::nullopt;
        return text;
    }
    // A zero byte where a character would begin switches between the
    // forms; the text starts in the one-byte form.
    bool oneByte = true;
    // For example, FF FE 41 00 3A 04 00 42 gives "A", then U+043A, then "B".
    for (qsizetype at = 2; at < stored.size();) {
        const quint8 byte = quint8(stored[at]);
        if (byte == 0) {
            oneByte = !oneByte;
            ++at;
        } else if (oneByte) {
            text += QChar(char16_t(byte));
            ++at;
        } else {
            // A two-byte character cut off by the end makes the whole value unreadable.
            if (at + 1 >= stored.size())
                return std::nullopt;
            text += QChar(char16_t(byte | (quint8(stored[at + 1]) << 8)));
            at += 2;
        }
    }
    return text;
}

} // namespace tavex::jet
