#include "shell/database/QuickCheck.h"

#include "shell/database/Database.h"
#include "shell/database/Recordset.h"

namespace tavex::db {

QString quickCheckFault(Database &database)
{
    try {
        // One row "ok", or one row per problem found.
        auto rows = database.openQuery(QStringLiteral("PRAGMA quick_check(20)"));
        QStringList problems;
        // Rows are stepped through only when the result has any.
        if (rows->recordCount() > 0)
            for (rows->moveFirst(); !rows->eof(); rows->moveNext())
                problems << rows->field(0).toString();
        if (problems == QStringList{QStringLiteral("ok")})
            return {};
        // No rows at all counts as a fault; otherwise up to 20 problems, one per line.
        return problems.isEmpty() ? QStringLiteral("la comprovació no ha donat cap resultat")
                                  : problems.join(u'\n');
    } catch (const DbError &error) {
        return error.engineText();
    }
}

} // namespace tavex::db
