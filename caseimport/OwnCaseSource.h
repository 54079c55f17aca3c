#pragma once

#include "caseimport/CaseSource.h"

#include <memory>

namespace tavex::db {
class Cursor;
class Database;
class DbError;
} // namespace tavex::db

namespace tavex::caseimport {

// Table Alumne of a case database of this program, opened with its key for
// reading only and held while it is read.
class OwnCaseSource : public CaseSource {
public:
    // Throws db::DbError as the engine answers (a wrong key: ErrorKind::WrongKey),
    // SourceError when the file has no table Alumne.
    OwnCaseSource(const QString &path, const QString &key);
    ~OwnCaseSource() override;

    QString file() const override { return m_path; }
    QStringList columnNames() const override { return m_columns; }
    void rewind() override;
    bool next(std::vector<QVariant> &row) override;
    QStringList readingChanges() const override { return m_changes; }

private:
    // The text in column `ordinal` of the row just read, from its stored
    // bytes: the engine's reading would replace bytes that are no UTF-8
    // without a word.
    void readWithoutLoss(std::vector<QVariant> &row, qsizetype ordinal);
    [[noreturn]] void unreadable(const db::DbError &error) const;

    QString m_path;
    std::unique_ptr<db::Database> m_database;
    std::unique_ptr<db::Cursor> m_rows;
    QStringList m_columns;
    QStringList m_changes;
};

} // namespace tavex::caseimport
