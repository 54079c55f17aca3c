#include "caselist/CaseListModel.h"

#include "base/database/Recordset.h"
#include "caselist/NameOrder.h"
#include "casestore/AlumneTable.h"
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

const ColumnSpec columns[CaseListModel::ServerColumnCount] = {
    {"EAP", "EAP", "EAP", 1},
    // A tenth less than before the date had its column, so that the five
    // still leave room for the frame and the scroll bar.
    {"Alumne", "Alumne/a", "Inicials", 4},
    {"Any", "Any Naix.", "AnyNaix", 2},
    {"Refe", "Referència", "Referència", 1},
    // Two assessments of one pupil differ here.
    {"Desat", "Desat", "DataDesat", 1},
    // Only on the team's server, where the server notes it at each save.
    {"DesatPer", "Desat per", "DesatPer", 2},
};

// The widths on the server: the name gives a tenth to "Desat per", the
// birth year another.
constexpr int serverTenths[CaseListModel::ServerColumnCount] = {1, 3, 1, 1, 1, 2};

template <std::size_t N> std::array<int, N> widthsOf(int listWidth, const int (&tenths)[N])
{
    std::array<int, N> widths{};
    // Single precision, as the widths have always been worked out.
    const float w = float(listWidth);
    for (std::size_t c = 0; c < N; ++c)
        widths[c] = int(std::lround(w * float(tenths[c]) / 10.0f));
    return widths;
}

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
    int tenths[ColumnCount];
    for (int c = 0; c < ColumnCount; ++c)
        tenths[c] = columns[c].tenths;
    return widthsOf(listWidth, tenths);
}

std::array<int, CaseListModel::ServerColumnCount> CaseListModel::serverColumnWidths(int listWidth)
{
    return widthsOf(listWidth, serverTenths);
}

int CaseListModel::columnsOf(const db::Recordset &list)
{
    return list.fieldCount() > alumne::DesatPer ? ServerColumnCount : ColumnCount;
}

std::vector<CaseListModel::Row> CaseListModel::readRows(db::Recordset &list, int columnCount,
                                                        const ImportMarks &imported)
{
    std::vector<Row> rows;
    if (list.recordCount() > 0) {
        // To the end and back, so that the count is the whole count.
        list.moveLast();
        list.moveFirst();
        // Every row's fields in one pass, in the list's order.
        QStringList fields;
        for (int c = 0; c < columnCount; ++c)
            fields << QString::fromUtf8(columns[c].field);
        const auto values = list.readColumns(fields);
        rows.reserve(values.size());
        for (const auto &record : values) {
            Row &row = rows.emplace_back();
            for (int c = 0; c < columnCount; ++c)
                row[size_t(c)] = record[size_t(c)].toString();
            // A name from an earlier version or another program, as a save keeps it.
            row[size_t(Alumne)] = storedName(row[size_t(Alumne)]);
            row[size_t(Desat)] = savedDateText(savedMoment(record[size_t(Desat)]));
            if (imported.isEmpty())
                continue;
            const auto mark = imported.constFind(record[size_t(Refe)].toLongLong());
            if (mark == imported.constEnd())
                continue;
            row[size_t(Desat)] = importedDateText(*mark);
            if (columnCount > DesatPer)
                row[size_t(DesatPer)] = importedByText(*mark);
        }
    }
    return rows;
}

void CaseListModel::replaceRows(std::vector<Row> &rows, int columns, const ImportMarks &imported)
{
    beginResetModel();
    m_rows.swap(rows);
    m_columns = columns;
    m_imported = imported;
    endResetModel();
}

const ImportMark *CaseListModel::importOf(int row) const
{
    if (m_imported.isEmpty())
        return nullptr;
    const auto mark = m_imported.constFind(m_rows[size_t(row)][Refe].toLongLong());
    return mark == m_imported.constEnd() ? nullptr : &*mark;
}

std::vector<qint64> CaseListModel::references() const
{
    std::vector<qint64> references;
    references.reserve(m_rows.size());
    for (const Row &row : m_rows)
        references.push_back(row[Refe].toLongLong());
    return references;
}

void CaseListModel::fill(db::Recordset &list, const ImportMarks &imported)
{
    const int columnCount = columnsOf(list);
    std::vector<Row> rows = readRows(list, columnCount, imported);
    replaceRows(rows, columnCount, imported);
}

void CaseListModel::fill(db::Recordset &list, const ImportMarks &imported, const ListOrder &order)
{
    const int columnCount = columnsOf(list);
    std::vector<Row> rows = readRows(list, columnCount, imported);
    orderNames(rows, order);
    replaceRows(rows, columnCount, imported);
}

void CaseListModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_imported.clear();
    endResetModel();
}

int CaseListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CaseListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant CaseListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows() || index.column() >= m_columns)
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    const bool ofTheSave = index.column() == Desat || index.column() == DesatPer;
    const ImportMark *import = ofTheSave ? importOf(index.row()) : nullptr;
    // A screen reader says the column's header itself: a cell's text is its
    // value (the display text when none is given here).
    if ((role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) && import)
        return importedText(*import);
    return {};
}

QVariant CaseListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns)
        return {};
    if (role == Qt::DisplayRole)
        return headerText(section);
    if (role == Qt::UserRole)
        return columnKey(section);
    // A first click on a header orders by it upwards.
    if (role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder);
    return {};
}

Qt::ItemFlags CaseListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace tavex::caselist
