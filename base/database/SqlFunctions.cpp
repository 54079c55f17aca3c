#include "base/database/PgDialect.h"
#include "base/database/SqliteEngine.h"

#include <QString>
#include <array>
#include <sqlite3.h>
#include <string>

namespace tavex::db {
namespace {

QString textArg(sqlite3_value *value)
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(data, sqlite3_value_bytes(value));
}

// A letter without its accents and in lower case: "À" and "à" compare as "a".
// One character gives one character, so positions in the text stay the same.
char16_t foldSlow(char16_t c)
{
    QChar folded(c);
    for (int depth = 0; depth < 3; ++depth) {
        const QString decomposition = folded.decomposition();
        if (decomposition.isEmpty())
            break;
        folded = decomposition[0];
    }
    return folded.toLower().unicode();
}

char16_t fold(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    // Latin-1 and Latin Extended-A cover the names a Catalan team types.
    static const std::array<char16_t, 0x200> table = [] {
        std::array<char16_t, 0x200> t{};
        for (char16_t i = 0; i < 0x200; ++i)
            t[i] = foldSlow(i);
        return t;
    }();
    return c < 0x200 ? table[c] : foldSlow(c);
}

QString folded(sqlite3_value *value)
{
    QString text = textArg(value);
    for (QChar &c : text)
        c = QChar(fold(c.unicode()));
    return text;
}

// The value's UTF-8 text folded into `out`, reusing its storage: a search
// runs InStr once per row. False, `out` undefined, for bytes that are not
// well-formed UTF-8, which Qt's own decoding handles.
bool foldInto(sqlite3_value *value, std::u16string &out)
{
    const auto *bytes = sqlite3_value_text(value);
    const int size = sqlite3_value_bytes(value);
    out.clear();
    for (int i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(fold(lead));
            ++i;
            continue;
        }
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        if (length == 0 || lead > 0xF4 || i + length > size)
            return false;
        char32_t code = lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        if (code < 0x10000) {
            out.push_back(fold(char16_t(code)));
        } else {
            out.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
        i += length;
    }
    return true;
}

// InStr(text, part): 1-based position of `part` in `text`, 0 when absent,
// Null when either is Null. Letter case and accents are ignored, so that
// "pere" finds "Pere" and "jose" finds "Josè".
void inStr(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Positions in UTF-16 units, as QString counts them.
    thread_local std::u16string text, part;
    if (foldInto(argv[0], text) && foldInto(argv[1], part)) {
        const std::size_t at = part.empty() ? 0 : text.find(part);
        sqlite3_result_int(context, at == std::u16string::npos ? 0 : int(at) + 1);
        return;
    }
    const QString folded0 = folded(argv[0]);
    const QString folded1 = folded(argv[1]);
    sqlite3_result_int(context, int(folded0.indexOf(folded1)) + 1);
}

} // namespace

void registerSqlFunctions(sqlite3 *handle)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(handle, "InStr", 2, flags, nullptr, inStr, nullptr, nullptr,
                               nullptr);
}

} // namespace tavex::db

namespace tavex::db {

void inStrFolding(QString *from, QString *to)
{
    from->clear();
    to->clear();
    for (char16_t c = 0; c < 0x200; ++c) {
        const char16_t f = fold(c);
        if (f != c) {
            *from += QChar(c);
            *to += QChar(f);
        }
    }
}

} // namespace tavex::db
