#pragma once

#include "caseimport/CaseSource.h"

#include <memory>

namespace tavex::db {
class Cursor;
class Database;
} // namespace tavex::db

namespace tavex::caseimport {

// Table Alumne of a case database of this program, opened with its key for
// reading only and held while it is read.
class OwnCaseSource : public CaseSource {
public:
    // Throws db::DbError as the engine answers (a wrong key: SQLITE_NOTADB),
    // SourceError when the file has no table Alumne.
    OwnCaseSource(const QString &path, const QString &key);
    ~OwnCaseSource() override;

    QString file() const override { return m_path; }
    QStringList columnNames() const override { return m_columns; }
    void rewind() override;
    bool next(std::vector<QVariant> &row) override;

private:
    QString m_path;
    std::unique_ptr<db::Database> m_database;
    std::unique_ptr<db::Cursor> m_rows;
    QStringList m_columns;
};

} // namespace tavex::caseimport
