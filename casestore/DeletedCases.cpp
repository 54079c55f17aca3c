/*
 * Builds the text and the quoted signature of a server SQL function that returns who last deleted
 * one case and when, and calls that function. lastDeletion asks only a server database, checks
 * that the function exists before calling it, and turns its epoch seconds into local time.
 */
#include "casestore/DeletedCases.h"

#include "base/database/Cursor.h"
#include "base/database/Database.h"

namespace tavex::deletedcases {
namespace {

const QString functionName = QStringLiteral("tavex_esborrat");

} // namespace

QString serverFunction()
{
    // Runs as its owner, who may read the change log; a member learns only
    // who deleted one case and when (seconds since 1970 UTC).
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION "%1"(referencia bigint)
RETURNS TABLE ("Usuari" text, "Moment" bigint)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
SELECT c."Usuari", floor(extract(epoch FROM c."Moment"))::bigint
  FROM public."Canvis" c
 WHERE c."Referència" = referencia AND c."Canvi" = ''DELETE''
 ORDER BY c."Moment" DESC, c."Id" DESC LIMIT 1')")
        .arg(functionName);
}

QString serverFunctionName()
{
    // The quoted name with its argument type, for example "tavex_esborrat"(bigint), the form that
    // names exactly one overload in statements on its rights.
    return u'"' + functionName + QStringLiteral("\"(bigint)");
}

std::optional<Deletion> lastDeletion(db::Database &database, qint64 referencia)
{
    // to_regprocedure gives NULL rather than an error for an unknown function, so a team database
    // set up before the function gives no answer instead of a failure.
    if (!database.isServer()
        || database
               .scalar(QStringLiteral("SELECT to_regprocedure(?)::text"),
                       {QStringLiteral("public.\"%1\"(bigint)").arg(functionName)})
               .isNull())
        return std::nullopt;
    auto who = database.openCursor(
        QStringLiteral("SELECT \"Usuari\", \"Moment\" FROM \"%1\"(?)").arg(functionName),
        {referencia});
    // LIMIT 1 in the function leaves at most one row; none means the log holds no DELETE of this
    // case.
    if (!who->next())
        return std::nullopt;
    Deletion deletion{who->value(0).toString(), std::nullopt};
    if (!who->value(1).isNull())
        deletion.at = QDateTime::fromSecsSinceEpoch(who->value(1).toLongLong()).toLocalTime();
    return deletion;
}

} // namespace tavex::deletedcases
