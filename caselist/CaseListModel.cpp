#include "caselist/CaseListModel.h"

#include "base/database/Recordset.h"
#include "caselist/NameOrder.h"
#include "casestore/CaseName.h"
#include "casestore/SaveDate.h"

#include <cmath>

namespace tavex::caselist {
namespace {

struct ColumnSpec {
    const char *key;
    const char *header;
    const char *field;
    int tenths;
};

const ColumnSpec columns[CaseListModel::ColumnCount] = {
    {"EAP", "EAP", "EAP", 1},
    // A tenth less than before the date had its column, so that the five
    // still leave room for the frame and the scroll bar.
    {"Alumne", "Alumne/a", "Inicials", 4},
    {"Any", "Any Naix.", "AnyNaix", 2},
    {"Refe", "Referència", "Referència", 1},
    // Two assessments of one pupil differ here.
    {"Desat", "Desat", "DataDesat", 1},
};

} // namespace

QString CaseListModel::columnKey(int column)
{
    return QString::fromUtf8(columns[column].key);
}

QString CaseListModel::headerText(int column)
{
    return QString::fromUtf8(columns[column].header);
}

std::array<int, CaseListModel::ColumnCount> CaseListModel::columnWidths(int listWidth)
{
    std::array<int, ColumnCount> widths{};
    // Single precision, as the widths have always been worked out.
    const float w = float(listWidth);
    for (int c = 0; c < ColumnCount; ++c)
        widths[size_t(c)] = int(std::lround(w * float(columns[c].tenths) / 10.0f));
    return widths;
}

std::vector<CaseListModel::Row> CaseListModel::readRows(db::Recordset &list)
{
    std::vector<Row> rows;
    if (list.recordCount() > 0) {
        // To the end and back, so that the count is the whole count.
        list.moveLast();
        list.moveFirst();
        // Every row's fields in one pass, in the list's order.
        QStringList fields;
        for (const ColumnSpec &column : columns)
            fields << QString::fromUtf8(column.field);
        const auto values = list.readColumns(fields);
        rows.reserve(values.size());
        for (const auto &record : values) {
            Row &row = rows.emplace_back();
            for (int c = 0; c < ColumnCount; ++c)
                row[size_t(c)] = record[size_t(c)].toString();
            // A name from an earlier version or another program, as a save keeps it.
            row[size_t(Alumne)] = storedName(row[size_t(Alumne)]);
            row[size_t(Desat)] = savedDateText(savedMoment(record[size_t(Desat)]));
        }
    }
    return rows;
}

void CaseListModel::replaceRows(std::vector<Row> &rows)
{
    beginResetModel();
    m_rows.swap(rows);
    endResetModel();
}

std::vector<qint64> CaseListModel::references() const
{
    std::vector<qint64> references;
    references.reserve(m_rows.size());
    for (const Row &row : m_rows)
        references.push_back(row[Refe].toLongLong());
    return references;
}

void CaseListModel::fill(db::Recordset &list)
{
    std::vector<Row> rows = readRows(list);
    replaceRows(rows);
}

void CaseListModel::fillInNameOrder(db::Recordset &list)
{
    std::vector<Row> rows = readRows(list);
    orderNamesWithinGroups(rows);
    replaceRows(rows);
}

void CaseListModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    endResetModel();
}

int CaseListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CaseListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CaseListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows() || index.column() >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    // A screen reader reads a row cell after cell: each says its column.
    if (role == Qt::AccessibleTextRole)
        return QStringLiteral("%1: %2").arg(headerText(index.column()),
                                            text(index.row(), index.column()));
    return {};
}

QVariant CaseListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return headerText(section);
    if (role == Qt::UserRole)
        return columnKey(section);
    return {};
}

Qt::ItemFlags CaseListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace tavex::caselist
