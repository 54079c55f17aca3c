#include "caselist/CaseList.h"

#include "base/datafolder/Session.h"
#include "base/text/NumberText.h"
#include "caselist/CaseListQueries.h"
#include "casestore/ImportMarks.h"

namespace tavex::caselist {

CaseList::CaseList(Session &state) : m_state(state) {}

void CaseList::runQuery(const QString &sql, const QVariantList &params,
                        std::unique_ptr<db::Recordset> &target)
{
    target = m_state.BDCasos->openQuery(sql, params);
}

CaseList::Rebuilt CaseList::rebuild()
{
    m_model.clear();
    if (!m_state.BDCasos)
        return Rebuilt::NoDatabase;
    runQuery(orderSql(ordreAlfa()), {}, m_state.LlistaCasos);
    if (m_state.LlistaCasos->recordCount() <= 0)
        return Rebuilt::EmptyTable;
    m_model.fill(*m_state.LlistaCasos, readImportMarks(*m_state.BDCasos), ordreAlfa());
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
    runQuery(orderSql(m_order), {}, m_state.LlistaCasos);
    if (m_state.LlistaCasos->recordCount() <= 0)
        return;
    m_model.fill(*m_state.LlistaCasos, readImportMarks(*m_state.BDCasos), m_order);
}

std::optional<qint64> CaseList::referenceAt(int row) const
{
    if (row < 0 || row >= m_model.rows())
        return std::nullopt;
    return leadingNumber(m_model.text(row, CaseListModel::Refe));
}

} // namespace tavex::caselist
