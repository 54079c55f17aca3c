#pragma once

#include "caselist/CaseListModel.h"

#include <QString>

namespace tavex {

struct Session;

namespace caselist {

// What the case list does with the shared state, without its widgets: the
// two ordered queries into LlistaCasos, the rows they give, and opening the
// case of one row into CasActual. Engine errors (db::DbError) go to the caller.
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

    // Makes the case of list row `row` current: CasActual becomes the query
    // for its reference. False when that case is no longer stored (CasActual
    // is then empty) or when `row` is no row of the list.
    bool openCase(int row);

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
