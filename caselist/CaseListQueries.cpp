#include "caselist/CaseListQueries.h"

#include "casestore/AlumneQueries.h"

namespace tavex::caselist {

QString orderSql(const QString &ordre)
{
    return ordre == ordreAlfa() ? alumne::casesByTeamAndYearSql() : alumne::casesByReferenceSql();
}

QString toggledOrder(const QString &ordre)
{
    return ordre == ordreAlfa() ? ordreNum() : ordreAlfa();
}

QString openCaseSql()
{
    return alumne::caseByReferenceSql();
}

} // namespace tavex::caselist
