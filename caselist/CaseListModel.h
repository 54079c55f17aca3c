#pragma once

#include "caselist/ListRow.h"
#include "casestore/ImportMarks.h"

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

namespace tavex::db {
class Recordset;
}

namespace tavex::caselist {

// The rows of the case list as plain texts, one per column, behind the list
// view, each page of them read when the view first shows it; never edited
// in place.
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

    // Reads the values of `fields` for the cases of `keys`, in that order; a
    // case that is gone gives an empty vector. Throws db::DbError.
    using RowSource = std::function<std::vector<std::vector<QVariant>>(
        const std::vector<qint64> &keys, const QStringList &fields)>;
    // Replaces the rows with the cases numbered `keys`, in that order, with
    // `columns` columns; the texts of a page of rows are read from `source`
    // when the view first shows one of them, as fill() makes them, so that a
    // long list costs what its first screen does.
    void show(std::vector<qint64> keys, int columns, RowSource source, const ImportMarks &imported);
    void clear();

    int rows() const { return int(m_keys.size()); }
    // The case numbers of the rows, in the list's order.
    const std::vector<qint64> &references() const { return m_keys; }
    // The text of a cell, its page read first when it was not yet.
    const QString &text(int row, int column) const { return rowAt(row)[size_t(column)]; }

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
    static constexpr int PageRows = 64;
    // The fields the columns show, in their order.
    static QStringList fieldsOf(int columns);
    static Row rowOf(const std::vector<QVariant> &record, int columns, const ImportMarks &imported);
    const Row &rowAt(int row) const;
    // Reads page `page` of the rows from the source.
    const std::vector<Row> &page(int page) const;
    static int columnsOf(const db::Recordset &list);
    const ImportMark *importOf(int row) const;

    std::vector<qint64> m_keys;
    RowSource m_source;
    // The rows read so far, by page; a page once read stays as read.
    mutable std::unordered_map<int, std::vector<Row>> m_pages;
    // A page that could not be read, until the next is asked for.
    mutable std::vector<Row> m_unread;
    ImportMarks m_imported;
    int m_columns = ColumnCount;
};

} // namespace tavex::caselist
