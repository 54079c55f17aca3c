#pragma once

#include "caselist/CaseListModel.h"
#include "caselist/ListOrder.h"

#include <QString>
#include <optional>

namespace tavex {

struct Session;

namespace caselist {

// What the case list does with the shared state, without its widgets: the
// ordered queries into LlistaCasos and the rows they give. Listing reads the
// case numbers in order (and the names an order puts in reading order); the
// model reads the other fields of the rows it shows. Engine errors
// (db::DbError) go to the caller.
class CaseList {
public:
    explicit CaseList(Session &state);

    CaseListModel &model() { return m_model; }
    const CaseListModel &model() const { return m_model; }

    // The current order; "Alfa" from the first rebuild on.
    const ListOrder &order() const { return m_order; }

    enum class Rebuilt { Listed, EmptyTable, NoDatabase };
    // Every case again in order "Alfa" (as each activation does). With an
    // empty table the rows stay empty and the order as it was.
    Rebuilt rebuild();

    // A header click on `column`: the list by that column, or the other
    // way when it is already ordered by it, rows refilled (left empty when
    // the query finds nothing). A column the list does not have (the
    // server's "Desat per" on the file) changes nothing.
    void orderBy(int column);

    // The reference of the case on list row `row`; none when `row` is no
    // row of the list.
    std::optional<qint64> referenceAt(int row) const;

private:
    // The cases in `order` as LlistaCasos and on the model; false, the rows
    // left empty, when there are none.
    bool list(const ListOrder &order);
    // Where the model reads the rows it shows.
    CaseListModel::RowSource rowSource();

    Session &m_state;
    CaseListModel m_model;
    ListOrder m_order;
};

} // namespace caselist
} // namespace tavex
