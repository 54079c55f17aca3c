#pragma once

#include "caselist/CaseListModel.h"

#include <QString>
#include <optional>

namespace tavex {

struct Session;

namespace caselist {

// What the case list does with the shared state, without its widgets: the
// two ordered queries into LlistaCasos and the rows they give. Engine errors
// (db::DbError) go to the caller.
class CaseList {
public:
    explicit CaseList(Session &state);

    CaseListModel &model() { return m_model; }
    const CaseListModel &model() const { return m_model; }

    // The current order, "Alfa" or "Num"; empty until the first rebuild.
    const QString &ordreLlista() const { return m_ordreLlista; }

    enum class Rebuilt { Listed, EmptyTable, NoDatabase };
    // Every case again in order "Alfa" (as each activation does). With an
    // empty table the rows stay empty and the order as it was.
    Rebuilt rebuild();

    // A header click: the other order, rows refilled (left empty when the
    // query finds nothing).
    void switchOrder();

    // The reference of the case on list row `row`; none when `row` is no
    // row of the list.
    std::optional<qint64> referenceAt(int row) const;

private:
    // Runs `sql` on the case database; the result replaces `target`.
    void runQuery(const QString &sql, const QVariantList &params,
                  std::unique_ptr<db::Recordset> &target);
    void runOrderQuery(const QString &ordre);

    Session &m_state;
    CaseListModel m_model;
    QString m_ordreLlista;
};

} // namespace caselist
} // namespace tavex
