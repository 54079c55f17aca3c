/*
 * Runs SQLite's quick_check on a database and, when the file is sound, counts a named table's
 * rows. checkFileOnDisk opens its own read-only connection and hands it to checkOpenedFile, which
 * always runs quickCheckFault first. Engine errors at each step become the fault text instead of
 * escaping to the caller.
 */
#include "base/database/QuickCheck.h"

#include "base/database/Connection.h"
#include "base/database/Database.h"
#include "base/database/Recordset.h"

#include <sqlite3.h>

namespace tavex::db {

QString quickCheckFault(Database &database)
{
    try {
        // One row "ok", or one row per problem found.
        auto rows = database.openQuery(QStringLiteral("PRAGMA quick_check(20)"));
        QStringList problems;
        if (rows->recordCount() > 0)
            for (rows->moveFirst(); !rows->eof(); rows->moveNext())
                problems << rows->field(0).toString();
        // Only a result of exactly one "ok" row means sound. An empty result gets its own fault
        // text, so a check that returned nothing is never taken as a pass.
        if (problems == QStringList{QStringLiteral("ok")})
            return {};
        return problems.isEmpty() ? QStringLiteral("la comprovació no ha donat cap resultat")
                                  : problems.join(u'\n');
    } catch (const DbError &error) {
        return error.engineText();
    }
}

bool rowsChangedSinceOpen(const Database &database)
{
    sqlite3 *file = database.handle();
    // A null handle gives false, and sqlite3_total_changes counts every change made on this
    // connection since it opened.
    return file && sqlite3_total_changes(file) > 0;
}

FileCheck checkOpenedFile(Database &database, const QString &countedTable)
{
    FileCheck check;
    check.fault = quickCheckFault(database);
    // A failed check or no named table returns with rows left at -1, so the count is never run on
    // a damaged file.
    if (!check.sound() || countedTable.isEmpty())
        return check;
    try {
        check.rows =
            database.scalar(QStringLiteral("SELECT count(*) FROM ") + quoteIdentifier(countedTable))
                .toLongLong();
    } catch (const DbError &error) {
        check.fault = error.engineText();
    }
    return check;
}

FileCheck checkFileOnDisk(const QString &path, const QString &key, const QString &countedTable)
{
    try {
        auto database = Database::open(path, {.exclusive = false, .readOnly = true, .key = key});
        return checkOpenedFile(*database, countedTable);
    } catch (const DbError &error) {
        // The file could not even be opened, so no rows were counted.
        return {error.engineText(), -1};
    }
}

} // namespace tavex::db
