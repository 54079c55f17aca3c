#include "caselist/CaseListModel.h"

#include "base/database/DbError.h"
#include "base/database/Recordset.h"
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

QStringList CaseListModel::fieldsOf(int columnCount)
{
    QStringList fields;
    for (int c = 0; c < columnCount; ++c)
        fields << QString::fromUtf8(columns[c].field);
    return fields;
}

CaseListModel::Row CaseListModel::rowOf(const std::vector<QVariant> &record, int columnCount,
                                        const ImportMarks &imported)
{
    Row row;
    for (int c = 0; c < columnCount; ++c)
        row[size_t(c)] = record[size_t(c)].toString();
    // A name from an earlier version or another program, as a save keeps it.
    row[size_t(Alumne)] = storedName(row[size_t(Alumne)]);
    row[size_t(Desat)] = savedDateText(savedMoment(record[size_t(Desat)]));
    if (imported.isEmpty())
        return row;
    const auto mark = imported.constFind(record[size_t(Refe)].toLongLong());
    if (mark == imported.constEnd())
        return row;
    row[size_t(Desat)] = importedDateText(*mark);
    if (columnCount > DesatPer)
        row[size_t(DesatPer)] = importedByText(*mark);
    return row;
}

const std::vector<CaseListModel::Row> &CaseListModel::page(int number) const
{
    if (const auto known = m_pages.find(number); known != m_pages.end())
        return known->second;
    const auto first = m_keys.begin() + std::ptrdiff_t(number) * PageRows;
    const std::vector<qint64> keys(first, std::min(first + PageRows, m_keys.end()));
    std::vector<std::vector<QVariant>> records;
    try {
        if (m_source)
            records = m_source(keys, fieldsOf(m_columns));
    } catch (const db::DbError &) {
        // The view asks while it paints and cannot be told: the rows show
        // their numbers only, and the page is read again next time.
        records.clear();
    }
    std::vector<Row> rows(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i < records.size() && !records[i].empty())
            rows[i] = rowOf(records[i], m_columns, m_imported);
        else // gone since the list was read, or not read
            rows[i][size_t(Refe)] = QString::number(keys[i]);
    }
    if (records.empty())
        return m_unread = std::move(rows);
    return m_pages.emplace(number, std::move(rows)).first->second;
}

const CaseListModel::Row &CaseListModel::rowAt(int row) const
{
    return page(row / PageRows).at(size_t(row % PageRows));
}

const ImportMark *CaseListModel::importOf(int row) const
{
    if (m_imported.isEmpty())
        return nullptr;
    const auto mark = m_imported.constFind(m_keys.at(size_t(row)));
    return mark == m_imported.constEnd() ? nullptr : &*mark;
}

void CaseListModel::fill(db::Recordset &list, const ImportMarks &imported)
{
    const int columnCount = columnsOf(list);
    std::vector<qint64> keys;
    std::unordered_map<int, std::vector<Row>> pages;
    if (list.recordCount() > 0) {
        // To the end and back, so that the count is the whole count.
        list.moveLast();
        list.moveFirst();
        // Every row's fields in one pass, in the list's order.
        const auto values = list.readColumns(fieldsOf(columnCount));
        keys.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            pages[int(i / PageRows)].push_back(rowOf(values[i], columnCount, imported));
            keys.push_back(values[i][size_t(Refe)].toLongLong());
        }
    }
    beginResetModel();
    m_keys.swap(keys);
    m_pages.swap(pages);
    m_source = nullptr;
    m_columns = columnCount;
    m_imported = imported;
    endResetModel();
}

void CaseListModel::show(std::vector<qint64> keys, int columnCount, RowSource source,
                         const ImportMarks &imported)
{
    beginResetModel();
    m_keys = std::move(keys);
    m_pages.clear();
    m_source = std::move(source);
    m_columns = columnCount;
    m_imported = imported;
    endResetModel();
}

void CaseListModel::clear()
{
    if (m_keys.empty())
        return;
    beginResetModel();
    m_keys.clear();
    m_keys.shrink_to_fit();
    m_pages.clear();
    m_source = nullptr;
    m_imported.clear();
    endResetModel();
}

int CaseListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows();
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
