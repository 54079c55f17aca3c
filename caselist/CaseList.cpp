#include "caselist/CaseList.h"

#include "base/database/Cursor.h"
#include "base/database/Recordset.h"
#include "base/datafolder/Session.h"
#include "base/text/NumberText.h"
#include "caselist/CaseListQueries.h"
#include "caselist/NameOrder.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseName.h"
#include "casestore/ImportMarks.h"

#include <QHash>

namespace tavex::caselist {
namespace {

// Two values read as the list shows them: a missing one as an empty text.
bool sameText(const QVariant &a, const QVariant &b)
{
    if (a.typeId() == b.typeId() && !a.isNull() && !b.isNull())
        return a == b;
    return a.toString() == b.toString();
}

// The case numbers of the list in `order`, read from the order's index,
// with the names put in reading order when the order has names: read with
// the fields that order them, in the same pass.
std::vector<qint64> listedKeys(db::Database &cases, const ListOrder &order)
{
    const QString number = QStringLiteral("Referència");
    if (!ordersNames(order)) {
        auto rows = cases.openCursor(orderSql(order, {number}));
        std::vector<qint64> keys;
        while (rows->next())
            keys.push_back(rows->value(0).toLongLong());
        return keys;
    }
    const bool byTeam = order.column == ListColumns::EAP;
    const bool byWhoSaved = order.column == ListColumns::DesatPer;
    QStringList fields{number,
                       byWhoSaved ? QStringLiteral("DesatPer") : QStringLiteral("Inicials")};
    if (byTeam)
        fields << QStringLiteral("EAP") << QStringLiteral("AnyNaix");
    auto rows = cases.openCursor(orderSql(order, fields));
    std::vector<qint64> references;
    std::vector<int> runs;
    // Each row's name as one of the different names the list has: a long
    // list repeats its names, and each is made ready and collated once.
    std::vector<int> nameOf;
    QHash<QString, int> distinct;
    std::vector<QString> names;
    QVariant team, year;
    while (rows->next()) {
        references.push_back(rows->value(0).toLongLong());
        const QString text = rows->value(1).toString();
        auto known = distinct.constFind(text);
        if (known == distinct.constEnd()) {
            // A name from an earlier version or another program, as the list shows it.
            names.push_back(byWhoSaved ? text : storedName(text));
            known = distinct.insert(text, int(names.size()) - 1);
        }
        nameOf.push_back(*known);
        if (!byTeam)
            continue;
        // A run: the rows of one team and birth year, as the list shows them.
        QVariant rowTeam = rows->value(2), rowYear = rows->value(3);
        const bool sameRun = !runs.empty() && sameText(rowTeam, team) && sameText(rowYear, year);
        runs.push_back(sameRun ? runs.back() : int(runs.size()));
        team = std::move(rowTeam);
        year = std::move(rowYear);
    }
    const std::vector<int> rankOfName = nameRanks(names);
    std::vector<int> ranks(nameOf.size());
    for (std::size_t i = 0; i < nameOf.size(); ++i)
        ranks[i] = rankOfName[size_t(nameOf[i])];
    std::vector<qint64> ordered;
    ordered.reserve(references.size());
    // By team: the names upwards within each team and year, whichever way
    // the teams go.
    for (std::size_t i : readingOrder(references, runs, ranks, !byTeam && order.descending))
        ordered.push_back(references[i]);
    return ordered;
}

} // namespace

CaseList::CaseList(Session &state) : m_state(state) {}

bool CaseList::list(const ListOrder &order)
{
    std::vector<qint64> keys = listedKeys(*m_state.BDCasos, order);
    // The case number is the table's key on both engines: the list's
    // recordset over the same rows, in the list's order, without reading
    // them again.
    m_state.LlistaCasos = m_state.BDCasos->openRows(alumne::tableName(), keys);
    const db::Recordset &list = *m_state.LlistaCasos;
    if (list.recordCount() <= 0)
        return false;
    const int columns = list.fieldCount() > alumne::DesatPer ? CaseListModel::ServerColumnCount
                                                             : CaseListModel::ColumnCount;
    m_model.show(std::move(keys), columns, rowSource(), readImportMarks(*m_state.BDCasos));
    return true;
}

CaseListModel::RowSource CaseList::rowSource()
{
    // Through the list's dynaset as it is when a page is read, so that a
    // list put away with its database reads nothing.
    return [this](const std::vector<qint64> &keys, const QStringList &fields) {
        if (!m_state.BDCasos || !m_state.LlistaCasos)
            return std::vector<std::vector<QVariant>>();
        return m_state.LlistaCasos->readColumnsOf(keys, fields);
    };
}

CaseList::Rebuilt CaseList::rebuild()
{
    m_model.clear();
    if (!m_state.BDCasos)
        return Rebuilt::NoDatabase;
    if (!list(ordreAlfa()))
        return Rebuilt::EmptyTable;
    m_order = ordreAlfa();
    return Rebuilt::Listed;
}

void CaseList::orderBy(int column)
{
    if (column < 0 || column >= m_model.columnCount())
        return;
    m_model.clear();
    if (!m_state.BDCasos)
        return;
    m_order = clickedOrder(m_order, column);
    list(m_order);
}

std::optional<qint64> CaseList::referenceAt(int row) const
{
    if (row < 0 || row >= m_model.rows())
        return std::nullopt;
    return m_model.references()[size_t(row)];
}

} // namespace tavex::caselist
