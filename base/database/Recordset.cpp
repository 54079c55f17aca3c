/*
 * Implements a cursor over query results in two forms. A dynaset has a non-empty m_table and keeps
 * only the row keys, reading the current row from the table through one reused statement. A
 * snapshot copies every row when it opens and cannot be written. Moves change m_position and
 * cancel any pending edit. field() reads first from the edit buffer, then from the snapshot or the
 * row statement. Writes call beforeWrite() before their statement and changed() after it. Each
 * recordset registers with its connection through attach(); releaseRow() and detach(), from
 * RowReader, let go of the row statement.
 */
#include "base/database/Recordset.h"
#include "base/database/Connection.h"

#include <unordered_map>
#include <unordered_set>

namespace tavex::db {
namespace {

// Every misuse becomes a DbError of kind Other; [[noreturn]] lets callers go on as if the check
// passed.
[[noreturn]] void misuse(const char *text)
{
    throw DbError(ErrorKind::Other, QString::fromUtf8(text));
}

using KeyPlaces = std::unordered_map<qint64, size_t>;

// Maps each key to its index in `keys`. emplace keeps the first index of a repeated key: {7, 9, 7}
// gives 7→0 and 9→1, so index 2 is never filled here.
KeyPlaces placesOf(const std::vector<qint64> &keys)
{
    KeyPlaces placeOf;
    placeOf.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        placeOf.emplace(keys[i], i);
    return placeOf;
}

// Puts each row the statement gives (its key, then `count` values) in its
// key's place among `rows`, and marks that place in `seen`; rows of other
// keys are passed over.
void placeRows(EngineStatement &statement, const KeyPlaces &placeOf, int count,
               std::vector<std::vector<QVariant>> &rows, std::vector<bool> &seen)
{
    while (statement.step()) {
        // Column 0 of each row is the key; the value columns follow from column 1.
        const auto place = placeOf.find(statement.value(0).toLongLong());
        if (place == placeOf.end())
            continue;
        std::vector<QVariant> &values = rows[place->second];
        for (int c = 0; c < count; ++c)
            values.push_back(statement.value(c + 1));
        seen[place->second] = true;
    }
}

} // namespace

// Dynaset over a query: the key query runs once here, so later changes to the table do not add or
// drop keys. The position starts at 0, or at -1 when no key came back.
Recordset::Recordset(std::shared_ptr<Connection> connection, const QString &table,
                     const QString &tail, const Params &params)
    : m_connection(std::move(connection)), m_table(table), m_quotedTable(quoteIdentifier(table)),
      m_tail(tail), m_params(params)
{
    // Checked before engine() is used.
    m_connection->require();
    m_key = m_connection->engine().rowKey(table);
    readColumnNames();
    // `tail` is pasted verbatim after the table name, so its WHERE and ORDER BY fix which keys
    // come back and in what order.
    const QString keySql = "SELECT " + m_key + " FROM " + m_quotedTable + tail;
    auto keys = m_connection->prepare(keySql, params);
    while (keys->step())
        m_keys.push_back(keys->value(0).toLongLong());
    m_position = m_keys.empty() ? -1 : 0;
    m_connection->attach(this);
}

// m_tail and m_params stay empty here, so readColumns() selects the whole table and passes over
// rows whose keys are not in `keys`.
Recordset::Recordset(std::shared_ptr<Connection> connection, const QString &table,
                     std::vector<qint64> keys)
    : m_connection(std::move(connection)), m_table(table), m_quotedTable(quoteIdentifier(table)),
      m_keys(std::move(keys))
{
    m_connection->require();
    m_key = m_connection->engine().rowKey(table);
    readColumnNames();
    m_position = m_keys.empty() ? -1 : 0;
    m_connection->attach(this);
}

void Recordset::readColumnNames()
{
    // LIMIT 0 yields the column names without reading any rows.
    auto columns = m_connection->prepare("SELECT * FROM " + m_quotedTable + " LIMIT 0");
    const int count = columns->columnCount();
    for (int i = 0; i < count; ++i)
        m_columns << columns->columnName(i);
    // Two names that differ only in case share one lower-case entry; insert replaces it, so the
    // later column wins.
    for (int i = 0; i < m_columns.size(); ++i)
        m_ordinals.insert(m_columns[i].toLower(), i);
}

// Snapshot: m_table stays empty, so isUpdatable() is false. Every row is copied into m_snapshot
// before the constructor returns.
Recordset::Recordset(std::shared_ptr<Connection> connection, const QString &snapshotSql,
                     const Params &params)
    : m_connection(std::move(connection))
{
    auto rows = m_connection->prepare(snapshotSql, params);
    const int count = rows->columnCount();
    for (int i = 0; i < count; ++i)
        m_columns << rows->columnName(i);
    while (rows->step()) {
        std::vector<QVariant> row(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            row[size_t(i)] = rows->value(i);
        m_snapshot.push_back(std::move(row));
    }
    for (int i = 0; i < m_columns.size(); ++i)
        m_ordinals.insert(m_columns[i].toLower(), i);
    m_position = m_snapshot.empty() ? -1 : 0;
    m_connection->attach(this);
}

Recordset::~Recordset()
{
    close();
}

void Recordset::close()
{
    // After detach() m_connection is null, so a second close(), or the destructor after close(),
    // does nothing.
    if (m_connection) {
        m_connection->detach(this);
        detach();
    }
}

void Recordset::detach()
{
    releaseRow();
    m_rowStatement.reset();
    m_connection.reset();
}

// m_steppedKey of -1 means the statement is not on any row, so there is nothing to reset.
void Recordset::releaseRow() const
{
    if (m_rowStatement && m_steppedKey >= 0)
        m_rowStatement->reset();
    m_steppedKey = -1;
}

bool Recordset::isClosed() const
{
    // Also closed when the recordset still holds its connection but that connection is no longer
    // open.
    return !m_connection || !m_connection->isOpen();
}

void Recordset::requireOpen() const
{
    if (isClosed())
        misuse("L'objecte de dades està tancat.");
}

int Recordset::recordCount() const
{
    // For a dynaset this counts keys, including rows added through it and excluding rows it
    // deleted.
    return int(isUpdatable() ? m_keys.size() : m_snapshot.size());
}

bool Recordset::bof() const
{
    // Before the first row, m_position is -1.
    return m_position < 0 || recordCount() == 0;
}
bool Recordset::eof() const
{
    // With 3 rows, m_position 3 is one past the last row and so at eof.
    return m_position >= recordCount() || recordCount() == 0;
}

void Recordset::moveFirst()
{
    requireOpen();
    if (recordCount() == 0)
        misuse("No hi ha cap registre actual.");
    setAbsolutePosition(0);
}

void Recordset::moveLast()
{
    requireOpen();
    if (recordCount() == 0)
        misuse("No hi ha cap registre actual.");
    setAbsolutePosition(recordCount() - 1);
}

// From the last of 3 rows (position 2) this moves to position 3, which is eof.
void Recordset::moveNext()
{
    requireOpen();
    if (eof())
        misuse("No hi ha cap registre actual.");
    cancelUpdate();
    // After a delete the next row has already slid into the current place.
    if (!m_currentDeleted)
        ++m_position;
    m_currentDeleted = false;
}

void Recordset::movePrevious()
{
    requireOpen();
    if (bof())
        misuse("No hi ha cap registre actual.");
    cancelUpdate();
    // From position 0 this gives -1, which is bof.
    --m_position;
    m_currentDeleted = false;
}

int Recordset::absolutePosition() const
{
    // A deleted current row gives -1 even though m_position still points into m_keys.
    if (bof() || eof() || m_currentDeleted)
        return -1;
    return m_position;
}

void Recordset::setAbsolutePosition(int position)
{
    requireOpen();
    if (position < 0 || position >= recordCount())
        misuse("Posició de registre no vàlida.");
    cancelUpdate();
    m_position = position;
    m_currentDeleted = false;
}

// A dynaset asks the table once for all matching keys, then takes the earliest in recordset order.
// With keys {5, 2, 8} and matches {8, 2}, position 1 (key 2) is found.
bool Recordset::findFirst(const QString &criterion, const Params &params)
{
    requireOpen();
    int found = -1;
    if (isUpdatable()) {
        // `criterion` is pasted into the SQL as is; only the values in `params` are bound.
        auto matches = m_connection->prepare(
            "SELECT " + m_key + " FROM " + m_quotedTable + " WHERE (" + criterion + ")", params);
        std::unordered_set<qint64> keys;
        while (matches->step())
            keys.insert(matches->value(0).toLongLong());
        for (size_t i = 0; i < m_keys.size() && found < 0; ++i)
            if (keys.count(m_keys[i]))
                found = int(i);
    } else {
        // A snapshot has no table to ask: evaluate the criterion over its rows.
        // Typed as the snapshot holds them: a server takes an untyped value for text.
        const auto valueOf = [](const QVariant &value) {
            // A value of 3 held as LongLong becomes "CAST(? AS bigint)", so the comparison sees a
            // number.
            switch (value.typeId()) {
            case QMetaType::LongLong: return QStringLiteral("CAST(? AS bigint)");
            case QMetaType::Double: return QStringLiteral("CAST(? AS double precision)");
            default: return QStringLiteral("?");
            }
        };
        // One statement per row until a match, so a snapshot of n rows may take n round trips.
        for (size_t row = 0; row < m_snapshot.size() && found < 0; ++row) {
            QString select = QStringLiteral("SELECT ");
            for (int i = 0; i < m_columns.size(); ++i)
                select += (i ? QStringLiteral(", ") : QString())
                          + valueOf(m_snapshot[row][size_t(i)]) + QStringLiteral(" AS ")
                          + quoteIdentifier(m_columns[i]);
            // The row becomes a one-row derived table with the snapshot's column names, so
            // `criterion` can name those columns.
            const QString sql =
                "SELECT 1 FROM (" + select + ") AS tavex_row WHERE (" + criterion + ")";
            // The row's values bind first because their marks come first in the SQL; the caller's
            // params follow.
            Params all(m_snapshot[row].begin(), m_snapshot[row].end());
            all += params;
            if (m_connection->prepare(sql, all)->step())
                found = int(row);
        }
    }
    // Reset on every call. When nothing matches, the current row and any pending edit are left
    // alone.
    m_noMatch = found < 0;
    if (found >= 0)
        setAbsolutePosition(found);
    return found >= 0;
}

std::vector<std::vector<QVariant>> Recordset::readColumns(const QStringList &columns) const
{
    requireOpen();
    // An unknown column name throws here, before any query runs.
    std::vector<int> ordinals;
    for (const QString &name : columns)
        ordinals.push_back(checkedOrdinal(name));
    std::vector<std::vector<QVariant>> rows;
    if (!isUpdatable()) {
        for (const auto &row : m_snapshot) {
            std::vector<QVariant> &values = rows.emplace_back();
            for (int ordinal : ordinals)
                values.push_back(row[size_t(ordinal)]);
        }
        return rows;
    }
    // The same query again, for these columns only (an index that holds
    // them answers it without touching the table). Rows are matched by key,
    // so rows added, changed or deleted since the recordset opened read as
    // they are now.
    QStringList select{m_key};
    for (int ordinal : ordinals)
        select << quoteIdentifier(m_columns[ordinal]);
    auto statement = m_connection->prepare(
        "SELECT " + select.join(", ") + " FROM " + m_quotedTable + m_tail, m_params);
    // One empty vector per key; placeRows() fills the rows the query still returns.
    rows.resize(m_keys.size());
    std::vector<bool> seen(m_keys.size(), false);
    placeRows(*statement, placesOf(m_keys), int(ordinals.size()), rows, seen);
    // Rows of the recordset that the query no longer gives (added through it,
    // or changed since) are read one by one.
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (seen[i])
            continue;
        // The key itself is selected first, so the values start at column 1.
        auto one = m_connection->prepare("SELECT " + select.join(", ") + " FROM " + m_quotedTable
                                             + " WHERE " + m_key + " = ?",
                                         {QVariant(qlonglong(m_keys[i]))});
        if (one->step())
            for (int c = 0; c < int(ordinals.size()); ++c)
                rows[i].push_back(one->value(c + 1));
        else
            rows[i].assign(ordinals.size(), QVariant());
    }
    return rows;
}

std::vector<std::vector<QVariant>> Recordset::readColumnsOf(const std::vector<qint64> &keys,
                                                            const QStringList &columns) const
{
    requireOpen();
    if (!isUpdatable())
        throw DbError(ErrorKind::Other, QStringLiteral("Una instantània no té claus de fila."));
    // Rows whose keys the statement does not return stay as empty vectors.
    std::vector<std::vector<QVariant>> rows(keys.size());
    if (keys.empty())
        return rows;
    QStringList select{m_key};
    for (const QString &name : columns)
        select << quoteIdentifier(m_columns[checkedOrdinal(name)]);
    // One mark and one bound value per key, so the IN list grows with `keys`.
    QStringList marks;
    Params params;
    for (const qint64 key : keys) {
        marks << QStringLiteral("?");
        params << QVariant(qlonglong(key));
    }
    auto statement =
        m_connection->prepare("SELECT " + select.join(", ") + " FROM " + m_quotedTable + " WHERE "
                                  + m_key + " IN (" + marks.join(u',') + ")",
                              params);
    std::vector<bool> seen(keys.size(), false);
    placeRows(*statement, placesOf(keys), int(columns.size()), rows, seen);
    return rows;
}

int Recordset::fieldCount() const
{
    return int(m_columns.size());
}

QString Recordset::fieldName(int ordinal) const
{
    return m_columns.value(ordinal);
}

int Recordset::ordinalOf(const QString &name) const
{
    QString key = name;
    // "[Price]" is looked up as "price".
    if (key.startsWith(u'[') && key.endsWith(u']'))
        key = key.mid(1, key.size() - 2);
    return m_ordinals.value(key.toLower(), -1);
}

int Recordset::checkedOrdinal(const QString &name) const
{
    const int ordinal = ordinalOf(name);
    if (ordinal < 0)
        throw DbError(
            ErrorKind::Other,
            QStringLiteral("No s'ha trobat l'element '%1' en aquesta col·lecció.").arg(name));
    return ordinal;
}

void Recordset::requireCurrent() const
{
    requireOpen();
    if (bof() || eof() || m_currentDeleted)
        misuse("No hi ha cap registre actual.");
}

void Recordset::loadRow() const
{
    // Callers have already passed requireCurrent(), so m_position indexes m_keys.
    const qint64 key = m_keys[size_t(m_position)];
    // Another recordset may have rewritten the row since it was read.
    if (m_steppedKey == key && m_rowGeneration == m_connection->generation())
        return;
    // The statement must be reset before it can be bound to another key.
    releaseRow();
    // Prepared once on the engine and reused for every row; releaseRow() only resets it.
    if (!m_rowStatement)
        m_rowStatement = m_connection->engine().prepare("SELECT * FROM " + m_quotedTable + " WHERE "
                                                        + m_key + " = ?");
    m_rowStatement->bind({QVariant(qlonglong(key))});
    if (!m_rowStatement->step()) {
        // The statement is reset so it is not left mid-step before the throw.
        m_rowStatement->reset();
        misuse("El registre s'ha suprimit.");
    }
    m_steppedKey = key;
    m_rowGeneration = m_connection->generation();
}

QVariant Recordset::field(int ordinal) const
{
    if (ordinal < 0 || ordinal >= m_columns.size())
        throw DbError(
            ErrorKind::Other,
            QStringLiteral("No s'ha trobat l'element %1 en aquesta col·lecció.").arg(ordinal));
    // A pending value wins. Under AddNew an unset field is null without touching the table; under
    // Edit it falls through to the stored row.
    if (m_editMode != EditMode::None) {
        const auto pending = m_buffer.find(ordinal);
        if (pending != m_buffer.end())
            return pending->second;
        if (m_editMode == EditMode::AddNew)
            return QVariant();
    }
    // This check comes after the buffer so that fields of a new row can be read with no current
    // row.
    requireCurrent();
    if (!isUpdatable())
        return m_snapshot[size_t(m_position)][size_t(ordinal)];
    loadRow();
    // Reads from the statement that loadRow() left on the current row.
    return m_rowStatement->value(ordinal);
}

QVariant Recordset::field(const QString &name) const
{
    return field(checkedOrdinal(name));
}

void Recordset::setField(int ordinal, const QVariant &value)
{
    if (m_editMode == EditMode::None)
        misuse("Cal cridar AddNew o Edit abans d'assignar un valor.");
    if (ordinal < 0 || ordinal >= m_columns.size())
        throw DbError(
            ErrorKind::Other,
            QStringLiteral("No s'ha trobat l'element %1 en aquesta col·lecció.").arg(ordinal));
    // Setting the same column again replaces the earlier value.
    m_buffer[ordinal] = value;
}

void Recordset::setField(const QString &name, const QVariant &value)
{
    setField(checkedOrdinal(name), value);
}

// Needs no current row, unlike edit().
void Recordset::addNew()
{
    requireOpen();
    if (!isUpdatable())
        misuse("No es pot actualitzar aquest conjunt de registres.");
    m_buffer.clear();
    m_editMode = EditMode::AddNew;
}

void Recordset::edit()
{
    requireCurrent();
    if (!isUpdatable())
        misuse("No es pot actualitzar aquest conjunt de registres.");
    m_buffer.clear();
    m_editMode = EditMode::Edit;
}

void Recordset::cancelUpdate()
{
    m_buffer.clear();
    m_editMode = EditMode::None;
}

void Recordset::update()
{
    store({}, {});
}

bool Recordset::updateWhere(const QString &condition, const Params &params)
{
    if (m_editMode != EditMode::Edit)
        misuse("Cal cridar Edit abans d'Update.");
    return store(condition, params);
}

bool Recordset::store(const QString &condition, const Params &conditionParams)
{
    requireOpen();
    if (m_editMode == EditMode::None)
        misuse("Cal cridar AddNew o Edit abans d'Update.");
    Params values;
    QStringList names;
    // m_buffer is ordered by ordinal, so `names` and `values` line up.
    for (const auto &[ordinal, value] : m_buffer) {
        names << quoteIdentifier(m_columns[ordinal]);
        values << value;
    }
    // One statement is one transaction: the row is stored whole or not at all.
    QString sql;
    if (m_editMode == EditMode::AddNew) {
        if (names.isEmpty()) {
            // An AddNew with no fields set still inserts a row of defaults.
            sql = "INSERT INTO " + m_quotedTable + " DEFAULT VALUES";
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql = "INSERT INTO " + m_quotedTable + " (" + names.join(", ") + ") VALUES ("
                  + marks.join(", ") + ")";
        }
    } else {
        if (names.isEmpty()) {
            // An Edit with nothing set writes nothing and succeeds, even when a condition was
            // given.
            cancelUpdate();
            return true;
        }
        QStringList sets;
        for (const QString &name : names)
            sets << name + " = ?";
        sql = "UPDATE " + m_quotedTable + " SET " + sets.join(", ") + " WHERE " + m_key + " = ?";
        // The key binds after the SET values, and the condition's params go last, matching the
        // order of the marks.
        values << QVariant(qlonglong(m_keys[size_t(m_position)]));
        if (!condition.isEmpty()) {
            sql += " AND (" + condition + ")";
            values += conditionParams;
        }
    }
    // Called before the write; on a dynaset the row statement is released through releaseRow().
    m_connection->beforeWrite();
    qint64 written = 0;
    qint64 added = 0;
    if (m_editMode == EditMode::AddNew) {
        m_connection->require();
        // insert() returns the new row's key as `m_key` names it, which lastModified() reports.
        added = m_connection->engine().insert(sql, values, m_key);
    } else {
        auto statement = m_connection->prepare(sql, values);
        statement->step();
        // The number of rows the UPDATE rewrote; 0 means the key or the condition did not match.
        written = statement->changes();
    }
    m_connection->changed();
    if (m_editMode == EditMode::Edit && written == 0) {
        // The caller's condition no longer holds: nothing is written, and
        // the caller says why.
        if (!condition.isEmpty()) {
            cancelUpdate();
            return false;
        }
        // The row may have been deleted since it became current (through
        // another recordset): rewriting nothing is a failure, never a quiet success.
        throw DbError(ErrorKind::Other,
                      QStringLiteral("No s'ha pogut desar el registre: ja no és a la base de dades "
                                     "(s'ha esborrat mentre s'editava)."));
    }
    if (m_editMode == EditMode::AddNew) {
        m_lastModified = added;
        // The new key goes to the end. If the cursor was at eof, say position 2 of 2 rows,
        // position 2 now names the new row.
        m_keys.push_back(m_lastModified);
        // In an empty recordset the new row becomes current.
        if (m_position < 0)
            m_position = 0;
    } else {
        m_lastModified = m_keys[size_t(m_position)];
    }
    cancelUpdate();
    return true;
}

void Recordset::deleteRow()
{
    deleteRowWhere({}, {});
}

bool Recordset::deleteRowWhere(const QString &condition, const Params &params)
{
    requireCurrent();
    if (!isUpdatable())
        misuse("No es pot actualitzar aquest conjunt de registres.");
    // Any pending edit is dropped, whether or not the delete happens.
    cancelUpdate();
    QString sql = "DELETE FROM " + m_quotedTable + " WHERE " + m_key + " = ?";
    Params values{QVariant(qlonglong(m_keys[size_t(m_position)]))};
    if (!condition.isEmpty()) {
        sql += " AND (" + condition + ")";
        values += params;
    }
    m_connection->beforeWrite();
    auto statement = m_connection->prepare(sql, values);
    statement->step();
    m_connection->changed();
    // With a condition and no row removed, the keys are unchanged and the row stays current.
    if (!condition.isEmpty() && statement->changes() == 0)
        return false;
    // m_position stays, so the next key slides into it. With keys {4, 6, 9} at position 1, the
    // keys become {4, 9}, and m_currentDeleted makes moveNext() show key 9 at position 1.
    m_keys.erase(m_keys.begin() + m_position);
    m_currentDeleted = true;
    return true;
}

} // namespace tavex::db
