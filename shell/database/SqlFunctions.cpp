#include "shell/database/Connection.h"

#include <QString>
#include <sqlite3.h>

namespace tavex::db {
namespace {

QString textArg(sqlite3_value *value)
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(data, sqlite3_value_bytes(value));
}

// InStr(text, part): 1-based position of `part` in `text`, 0 when absent,
// Null when either is Null. Letter case is ignored, as in text comparisons.
void inStr(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = textArg(argv[0]);
    const QString part = textArg(argv[1]);
    sqlite3_result_int(context, int(text.indexOf(part, 0, Qt::CaseInsensitive)) + 1);
}

void isNull(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_result_int(context, sqlite3_value_type(argv[0]) == SQLITE_NULL ? 1 : 0);
}

} // namespace

void registerSqlFunctions(sqlite3 *handle)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(handle, "InStr", 2, flags, nullptr, inStr, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "tavex_isnull", 1, flags, nullptr, isNull, nullptr, nullptr, nullptr);
}

} // namespace tavex::db
