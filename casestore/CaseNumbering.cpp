#include "casestore/CaseNumbering.h"

#include "base/database/Database.h"
#include "casestore/AlumneTable.h"

namespace tavex::numbering {
namespace {

const QString lastNumberFunction = QStringLiteral("tavex_ultim_numero");
const QString keepsNumbersFunction = QStringLiteral("tavex_importa_numeros");

// A team database set up before these functions has them from its next
// init; until then its members still read the sequence themselves.
bool hasFunction(db::Database &database, const QString &name)
{
    return !database
                .scalar(QStringLiteral("SELECT to_regprocedure(?)::text"),
                        {QStringLiteral("public.\"%1\"()").arg(name)})
                .isNull();
}

} // namespace

QStringList serverFunctions()
{
    // Each runs as its owner, who set the database up; session_user is the
    // member logged in.
    return {
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION "%1"() RETURNS bigint
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
SELECT coalesce(pg_sequence_last_value(
  pg_get_serial_sequence(''public."Alumne"'', ''Referència'')::regclass), 0)')")
            .arg(lastNumberFunction),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION "%1"() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
SELECT pg_has_role(session_user, ''tavex_coordinador'', ''MEMBER'')
    OR pg_has_role(session_user,
         (SELECT relowner FROM pg_class WHERE oid = ''public."Alumne"''::regclass), ''MEMBER'')')")
            .arg(keepsNumbersFunction),
    };
}

QStringList serverFunctionNames()
{
    return {u'"' + lastNumberFunction + QStringLiteral("\"()"),
            u'"' + keepsNumbersFunction + QStringLiteral("\"()")};
}

qint64 lastCaseNumber(db::Database &database)
{
    if (database.isServer() && hasFunction(database, lastNumberFunction))
        return database.scalar(QStringLiteral("SELECT \"%1\"()").arg(lastNumberFunction))
            .toLongLong();
    return database.lastAutoKey(alumne::tableName());
}

bool importsKeepNumbers(db::Database &database)
{
    if (!database.isServer() || !hasFunction(database, keepsNumbersFunction))
        return true;
    return database.scalar(QStringLiteral("SELECT \"%1\"()").arg(keepsNumbersFunction)).toBool();
}

} // namespace tavex::numbering
