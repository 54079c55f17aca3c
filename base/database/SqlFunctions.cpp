#include "base/database/PgDialect.h"
#include "base/database/SqliteEngine.h"

#include <QString>
#include <array>
#include <sqlite3.h>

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

// InStr(text, part): 1-based position of `part` in `text`, 0 when absent,
// Null when either is Null. Letter case and accents are ignored, so that
// "pere" finds "Pere" and "jose" finds "Josè".
void inStr(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = folded(argv[0]);
    const QString part = folded(argv[1]);
    sqlite3_result_int(context, int(text.indexOf(part)) + 1);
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
