#include "caselist/CaseListQueries.h"

#include "casestore/AlumneQueries.h"

#include <QStringList>

namespace tavex::caselist {
namespace {

struct Term {
    const char *field;
    // Ordered after "field IS NOT NULL" first: the file puts a missing value
    // first in an ascending order, the server last, and false comes first
    // on both.
    bool mayBeMissing;
};

// Each column's order: its own field, then the fields that order the rows
// tying on it, the case number last.
std::vector<Term> termsOf(int column)
{
    const Term reference{"Referència", false};
    switch (column) {
    case ListColumns::EAP: return {{"EAP", true}, {"AnyNaix", true}, {"Inicials", true}, reference};
    case ListColumns::Alumne: return {{"Inicials", true}, reference};
    case ListColumns::Any: return {{"AnyNaix", true}, reference};
    case ListColumns::Desat: return {{"DataDesat", true}, reference};
    case ListColumns::DesatPer: return {{"DesatPer", true}, reference};
    default:
        // The case number is never missing and never twice: what follows
        // it orders nothing, as the list's first order by number had it.
        return {reference, {"EAP", false}, {"AnyNaix", false}, {"Inicials", false}};
    }
}

} // namespace

QString orderSql(const ListOrder &order, const QStringList &fields)
{
    QStringList terms;
    bool first = true;
    for (const Term &term : termsOf(order.column)) {
        // Only the column's own field goes the other way.
        const QString way = first && order.descending ? QStringLiteral(" DESC") : QString();
        const QString field = QStringLiteral("\"%1\"").arg(QString::fromUtf8(term.field));
        if (term.mayBeMissing)
            terms << QStringLiteral("(%1 IS NOT NULL)").arg(field) + way;
        terms << field + way;
        first = false;
    }
    QStringList selected;
    for (const QString &field : fields)
        selected << QStringLiteral("\"%1\"").arg(field);
    return QStringLiteral("SELECT %1 FROM \"Alumne\" ORDER BY ")
               .arg(selected.isEmpty() ? QStringLiteral("*") : selected.join(QStringLiteral(", ")))
           + terms.join(QStringLiteral(", "));
}

QString openCaseSql()
{
    return alumne::caseByReferenceSql();
}

} // namespace tavex::caselist
