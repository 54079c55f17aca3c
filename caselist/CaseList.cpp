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

void CaseList::runOrderQuery(const QString &ordre)
{
    runQuery(orderSql(ordre), {}, m_state.LlistaCasos);
}

CaseList::Rebuilt CaseList::rebuild()
{
    m_model.clear();
    if (!m_state.BDCasos)
        return Rebuilt::NoDatabase;
    runOrderQuery(ordreAlfa());
    if (m_state.LlistaCasos->recordCount() <= 0)
        return Rebuilt::EmptyTable;
    m_model.fillInNameOrder(*m_state.LlistaCasos, readImportMarks(*m_state.BDCasos));
    m_ordreLlista = ordreAlfa();
    return Rebuilt::Listed;
}

void CaseList::switchOrder()
{
    m_model.clear();
    if (!m_state.BDCasos)
        return;
    m_ordreLlista = toggledOrder(m_ordreLlista);
    runOrderQuery(m_ordreLlista);
    if (m_state.LlistaCasos->recordCount() <= 0)
        return;
    const ImportMarks imported = readImportMarks(*m_state.BDCasos);
    if (m_ordreLlista == ordreAlfa())
        m_model.fillInNameOrder(*m_state.LlistaCasos, imported);
    else
        m_model.fill(*m_state.LlistaCasos, imported);
}

std::optional<qint64> CaseList::referenceAt(int row) const
{
    if (row < 0 || row >= m_model.rows())
        return std::nullopt;
    return leadingNumber(m_model.text(row, CaseListModel::Refe));
}

} // namespace tavex::caselist
