/*
 * Finds cases in table Alumne from the criteria ticked on the general data panel. buildQuery turns
 * each ticked criterion into a condition with a `?` and its value in the parameters, in matching
 * order. findCases runs that query, moveToNextMatch steps through the matches, and readFoundCase
 * reads the identification fields of the current one.
 */
#include "casestore/CaseSearch.h"

#include "base/database/Recordset.h"
#include "casestore/AlumneQueries.h"
#include "casestore/CaseName.h"
#include "casestore/CaseRecord.h"

#include <QStringList>

namespace tavex::search {

std::optional<Query> buildQuery(const Criteria &criteria)
{
    QStringList conditions;
    Query query;
    if (criteria.name) {
        if (criteria.name->isEmpty()) {
            // In brackets, so that further criteria bind to the whole test.
            conditions << QStringLiteral("(\"Inicials\" IS NULL Or \"Inicials\"='')");
        } else {
            // InStr above 0 means the fragment appears anywhere in the stored name.
            conditions << QStringLiteral("InStr(\"Inicials\",?)>0");
            query.params << *criteria.name;
        }
    }
    if (criteria.birthYear) {
        conditions << QStringLiteral("\"AnyNaix\"=?");
        query.params << *criteria.birthYear;
    }
    if (criteria.team) {
        conditions << QStringLiteral("\"EAP\"=?");
        query.params << *criteria.team;
    }
    if (criteria.schooling) {
        conditions << QStringLiteral("\"TEscol\"=?");
        query.params << *criteria.schooling;
    }
    if (criteria.typology) {
        conditions << QStringLiteral("\"TCas\"=?");
        query.params << *criteria.typology;
    }
    // With nothing ticked no query is built, so the table is never searched without a condition.
    if (conditions.isEmpty())
        return std::nullopt;
    query.sql = alumne::casesWhereSql(conditions.join(QStringLiteral(" And ")));
    return query;
}

std::unique_ptr<db::Recordset> findCases(db::Database &cases, const Query &query)
{
    auto matches = cases.openQuery(query.sql, query.params);
    // Nothing is moved when there are no matches.
    if (matches->recordCount() > 0) {
        // To the end and back, so that the count is complete before stepping.
        matches->moveLast();
        matches->moveFirst();
    }
    return matches;
}

bool moveToNextMatch(db::Recordset &matches)
{
    // Positions count from 0: with 3 matches the last is at 2, and 2 < 2 fails, so the recordset
    // stays there.
    if (matches.absolutePosition() < matches.recordCount() - 1) {
        matches.moveNext();
        return true;
    }
    return false;
}

FoundCase readFoundCase(const db::Recordset &matches)
{
    FoundCase found;
    // Fields are read by name, so the order of the query's columns does not matter.
    found.referencia = storedNumber(matches.field(QStringLiteral("Referència")));
    found.name = storedName(matches.field(QStringLiteral("Inicials")).toString());
    found.birthYear = matches.field(QStringLiteral("AnyNaix"));
    found.team = matches.field(QStringLiteral("EAP"));
    found.schooling = matches.field(QStringLiteral("TEscol"));
    found.typology = matches.field(QStringLiteral("TCas"));
    return found;
}

} // namespace tavex::search
