#pragma once

#include "base/database/DbError.h"
#include "base/database/Engine.h"
#include "base/database/Params.h"
#include "base/database/RowReader.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

namespace tavex::db {

class Connection;

// A dynaset: the keys of the rows a query selected, in its order, with the row
// values read from the table when a row becomes current. Null is a null QVariant.
class Recordset : private RowReader {
public:
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    // Number of rows (0 exactly when there are none).
    int recordCount() const;
    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // 0-based place of the current row; -1 when there is none.
    int absolutePosition() const;
    void setAbsolutePosition(int position);

    // Makes the first row that meets `criterion` (an SQL condition over the
    // table's columns, with `?` for the values in `params`) current. Returns
    // false, leaving the current row as it was, when no row matches.
    bool findFirst(const QString &criterion, const Params &params = {});
    bool noMatch() const { return m_noMatch; }

    int fieldCount() const;
    QString fieldName(int ordinal) const;
    // -1 when there is no such column. Names are matched without regard to case.
    int ordinalOf(const QString &name) const;

    // The values of `columns` for every row, in the recordset's order, read in
    // one pass: much cheaper than moving through the rows reading fields.
    // The current row does not move.
    std::vector<std::vector<QVariant>> readColumns(const QStringList &columns) const;
    // The keys of a dynaset's rows, in its order (see lastModified()).
    const std::vector<qint64> &keys() const { return m_keys; }
    // The values of `columns` for the rows of `keys` (a dynaset's), in the
    // order of `keys`, read in one statement: what a view of a few rows of
    // a long recordset needs. A row that is gone gives no values (an empty
    // vector). The current row does not move.
    std::vector<std::vector<QVariant>> readColumnsOf(const std::vector<qint64> &keys,
                                                     const QStringList &columns) const;

    QVariant field(int ordinal) const;
    QVariant field(const QString &name) const;
    void setField(int ordinal, const QVariant &value);
    void setField(const QString &name, const QVariant &value);

    void addNew();
    void edit();
    // Stores the row begun by addNew() or edit(). After addNew() the new row
    // joins the end of the recordset and the current row stays as it was.
    void update();
    // As update() after edit(), but the row is rewritten only if `condition`
    // (an SQL condition over the table's columns, `?` for the values in
    // `params`) still holds, tested in the same statement, so that no other
    // writer can come in between. False, with nothing written and the edit
    // cancelled, when it does not hold or the row is gone.
    bool updateWhere(const QString &condition, const Params &params);
    void cancelUpdate();
    // Key (rowid on the file, the table's key on a server) of the row last
    // added or rewritten.
    qint64 lastModified() const { return m_lastModified; }
    // Removes the current row; there is no current row until the next move.
    void deleteRow();
    // As deleteRow(), only if `condition` still holds, tested in the same
    // statement. False, with nothing removed and the row still current, when
    // it does not hold or the row is gone.
    bool deleteRowWhere(const QString &condition, const Params &params);
    bool isUpdatable() const { return !m_table.isEmpty(); }
    void close();
    bool isClosed() const;

private:
    friend class Database;
    friend class Connection;
    Recordset(std::shared_ptr<Connection> connection, const QString &table, const QString &tail,
              const Params &params);
    Recordset(std::shared_ptr<Connection> connection, const QString &snapshotSql,
              const Params &params);
    // A dynaset over the rows of `table` with `keys`, in that order.
    Recordset(std::shared_ptr<Connection> connection, const QString &table,
              std::vector<qint64> keys);
    // The columns of the table and their ordinals.
    void readColumnNames();

    enum class EditMode { None, Edit, AddNew };

    void requireOpen() const;
    void requireCurrent() const;
    // Steps the row statement onto the current row.
    void loadRow() const;
    // Lets go of the row statement, so that the connection may write.
    void releaseRow() const override;
    void detach() override;
    int checkedOrdinal(const QString &name) const;
    // Stores the pending row; an edit only where `condition` holds.
    bool store(const QString &condition, const Params &conditionParams);

    std::shared_ptr<Connection> m_connection;
    QString m_table; // empty for a read-only snapshot
    QString m_quotedTable;
    QString m_key; // the expression that names one row
    QStringList m_columns;
    QHash<QString, int> m_ordinals; // lower-case name -> ordinal
    QString m_tail;                 // WHERE / ORDER BY of a dynaset's query
    Params m_params;

    // Dynaset: row keys; snapshot: the rows themselves.
    std::vector<qint64> m_keys;
    std::vector<std::vector<QVariant>> m_snapshot;

    int m_position = -1; // index into m_keys / m_snapshot
    bool m_currentDeleted = false;
    bool m_noMatch = false;
    qint64 m_lastModified = 0;

    // The current row of a dynaset, read from the table when a field is
    // first asked for; each field is decoded only when asked for.
    mutable std::unique_ptr<EngineStatement> m_rowStatement;
    mutable qint64 m_steppedKey = -1;
    mutable quint64 m_rowGeneration = 0;

    EditMode m_editMode = EditMode::None;
    std::map<int, QVariant> m_buffer;
};

} // namespace tavex::db
