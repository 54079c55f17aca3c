#pragma once

#include "caselist/ListRow.h"
#include "casestore/ImportMarks.h"

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <vector>

namespace tavex::db {
class Recordset;
}

namespace tavex::caselist {

struct ListOrder;

// The rows of the case list as plain texts, one per column, behind the list
// view. Filled in one go from the list's recordset; never edited in place.
class CaseListModel : public QAbstractTableModel, public ListColumns {
    Q_OBJECT
public:
    static constexpr int ColumnCount = ListColumns::Count;
    static constexpr int ServerColumnCount = ListColumns::ServerCount;
    using Row = ListRow;

    // The column's key ("EAP", "Alumne", "Any", "Refe", "Desat", on the
    // server also "DesatPer") and header text.
    static QString columnKey(int column);
    static QString headerText(int column);
    // Column widths for a list `listWidth` wide: 1, 4, 2, 1 and 1 tenths of
    // it, rounded to whole units.
    static std::array<int, ColumnCount> columnWidths(int listWidth);
    // On the team's server: 1, 3, 1, 1, 1 and 2 tenths, "Desat per" last.
    static std::array<int, ServerColumnCount> serverColumnWidths(int listWidth);

    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the rows with every record of `list`, in its order, read from
    // the fields EAP, Inicials, AnyNaix, Referència and DataDesat (shown as
    // the date of the last save, "—" before it was kept), and DesatPer when
    // the list has it (the team's server): then the model has that sixth
    // column. A case of `imported` (not saved since its import) shows
    // "importat <date>" instead of the save's date and "importat per <who>"
    // instead of who saved it, and says the whole of it as its tool tip. If
    // reading fails the rows stay as they were and the engine's error goes
    // to the caller.
    void fill(db::Recordset &list, const ImportMarks &imported = {});
    // The same for a list in `order`, with its names put in reading order
    // (orderNames) before the view sees them.
    void fill(db::Recordset &list, const ImportMarks &imported, const ListOrder &order);
    void clear();

    int rows() const { return int(m_rows.size()); }
    // The case numbers of the rows, in the list's order.
    std::vector<qint64> references() const;
    const QString &text(int row, int column) const
    {
        return m_rows.at(size_t(row))[size_t(column)];
    }

    // The text of a cell is its field's, on screen and for a screen reader,
    // which says the column's heading itself. An imported case's cells of
    // the save say the whole import, who and when, as tool tip and to a
    // screen reader (AccessibleTextRole).
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    static std::vector<Row> readRows(db::Recordset &list, int columns, const ImportMarks &imported);
    static int columnsOf(const db::Recordset &list);
    void replaceRows(std::vector<Row> &rows, int columns, const ImportMarks &imported);
    const ImportMark *importOf(int row) const;

    std::vector<Row> m_rows;
    ImportMarks m_imported;
    int m_columns = ColumnCount;
};

} // namespace tavex::caselist
