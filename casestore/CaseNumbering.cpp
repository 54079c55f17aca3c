#include "casestore/CaseNumbering.h"

#include "base/database/Database.h"

namespace tavex::numbering {
namespace {

const QString casesTable = QStringLiteral("Alumne");

const QString lastNumberFunction = QStringLiteral("tavex_ultim_numero");
const QString keepsAnyFunction = QStringLiteral("tavex_importa_numeros");
const QString moveFunction = QStringLiteral("tavex_numera_despres");

// A team database set up before these functions has them from its next
// init; until then its members still read and move the sequence themselves.
bool hasFunction(db::Database &database, const QString &name)
{
    return database.isServer()
           && !database
                   .scalar(QStringLiteral("SELECT to_regprocedure(?)::text"),
                           {QStringLiteral("public.\"%1\"()").arg(name)})
                   .isNull();
}

QVariant call(db::Database &database, const QString &function)
{
    return database.scalar(QStringLiteral("SELECT \"%1\"()").arg(function));
}

} // namespace

QStringList serverFunctions()
{
    // Each runs as its owner, who set the database up; session_user is the
    // member logged in. The move goes no further than the highest case
    // stored, which an import by a member placed at most NeverGivenReach on.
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
            .arg(keepsAnyFunction),
        QStringLiteral(R"(CREATE OR REPLACE FUNCTION "%1"() RETURNS void
LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
SELECT setval(s.numbers, m.highest)
  FROM (SELECT pg_get_serial_sequence(''public."Alumne"'', ''Referència'')::regclass AS numbers) s,
       (SELECT max("Referència") AS highest FROM public."Alumne") m
 WHERE m.highest > coalesce(pg_sequence_last_value(s.numbers), 0)')")
            .arg(moveFunction),
    };
}

QStringList serverFunctionNames()
{
    QStringList names;
    for (const QString &name : {lastNumberFunction, keepsAnyFunction, moveFunction})
        names << u'"' + name + QStringLiteral("\"()");
    return names;
}

KeptNumbers keptNumbers(db::Database &database)
{
    if (!hasFunction(database, keepsAnyFunction) || call(database, keepsAnyFunction).toBool())
        return KeptNumbers::AnyFree;
    return KeptNumbers::NeverGiven;
}

qint64 lastCaseNumber(db::Database &database)
{
    if (hasFunction(database, lastNumberFunction))
        return call(database, lastNumberFunction).toLongLong();
    return database.lastAutoKey(casesTable);
}

void moveNumberingPast(db::Database &database, qint64 highest)
{
    if (hasFunction(database, moveFunction))
        call(database, moveFunction);
    else
        database.keepAutoKeysAbove(casesTable, highest);
}

} // namespace tavex::numbering
