#pragma once

// Sources and targets for the case import: rows of Alumne built from typed
// cases, a source over rows held in memory, and a data folder whose case
// database is the target.

#include "support/SampleCase.h"
#include "support/TempDir.h"

#include "base/database/Cursor.h"
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "base/datafolder/AppPaths.h"
#include "caseimport/CaseSource.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseRecord.h"

#include <memory>
#include <vector>

namespace importtest {

using namespace tavex;
using Row = std::vector<QVariant>;

inline const QString TargetKey = QStringLiteral("TOLK");
inline constexpr int AssessmentYear = 2026;

// A case as the panels would have it: every answer given, aged 10 to 14,
// its lists and answers varying with `seed`.
inline CaseEntries typedCase(const QString &name, int seed = 0)
{
    std::array<QString, AnswerRowCount> answers;
    for (int k = 0; k < AnswerRowCount; ++k)
        for (int j = 0; j < AnswerRows[size_t(k)].items; ++j)
            answers[size_t(k)] +=
                QChar(u'0' + (j + seed + k) % (AnswerRows[size_t(k)].highestDigit - '0' + 1));
    CaseEntries c = sampleCase({.name = name,
                                .team = QStringLiteral("B07"),
                                .birthYear = QString::number(AssessmentYear - 10 - seed % 5),
                                .schooling = seed % 5,
                                .typology = seed % 6,
                                .typicalData = false,
                                .answers = answers});
    c.internalResources[0] = QString::number(30 + seed);
    c.psychologistModules[seed % 4] = true;
    c.transport[seed % 2] = true;
    c.descriptive[0] = 1 + seed % 2;
    return c;
}

// The stored row of `entries` under `reference` (137 values), as a save
// writes it.
Row storedRow(qint64 reference, const CaseEntries &entries);

// Every row of table Alumne of `database`, by reference, the first 137 values.
std::vector<Row> allRows(db::Database &database);

// A source over rows in memory: the 137 columns under our own names.
class RowSource : public caseimport::CaseSource {
public:
    explicit RowSource(std::vector<Row> rows, QStringList names = {})
        : m_rows(std::move(rows)), m_names(std::move(names))
    {
        if (m_names.isEmpty())
            m_names = alumne::columnNames().mid(0, alumne::ColumnsBeforeDataDesat);
    }
    QString file() const override { return QStringLiteral("/tmp/origen.mdb"); }
    QStringList columnNames() const override { return m_names; }
    void rewind() override { m_next = 0; }
    bool next(Row &row) override
    {
        if (m_next >= m_rows.size())
            return false;
        row = m_rows[m_next++];
        return true;
    }

private:
    std::vector<Row> m_rows;
    QStringList m_names;
    size_t m_next = 0;
};

// A data folder with a case database (the target) holding `rows`.
struct DataFolder {
    TempDir temp;
    AppPaths paths;
    std::unique_ptr<db::Database> database;

    explicit DataFolder(const std::vector<Row> &rows = {})
    {
        paths.dataFolder = temp.path(QStringLiteral("dades"));
        paths.appFolder = temp.path(QStringLiteral("programa"));
        QDir().mkpath(paths.dataFolder);
        createCaseDatabase(paths.caseDatabase(), TargetKey);
        open();
        for (const Row &row : rows)
            insert(*database, row);
    }
    void open()
    {
        database = db::Database::open(paths.caseDatabase(), {.exclusive = false, .key = TargetKey});
    }
    static void insert(db::Database &into, const Row &row)
    {
        QStringList marks;
        for (size_t i = 0; i < row.size(); ++i)
            marks << QStringLiteral("?");
        into.execute(QStringLiteral("INSERT INTO \"Alumne\" (%1) VALUES (%2)")
                         .arg(quotedNames(row.size()), marks.join(u',')),
                     db::Params(row.begin(), row.end()));
    }
    static QString quotedNames(size_t count)
    {
        QStringList names;
        for (size_t i = 0; i < count; ++i)
            names << u'"' + alumne::columnNames()[int(i)] + u'"';
        return names.join(u',');
    }
};

inline Row storedRow(qint64 reference, const CaseEntries &entries)
{
    auto scratch =
        db::Database::open(QStringLiteral(":memory:"), {.exclusive = false, .create = true});
    for (const QString &statement : alumne::createStatements())
        scratch->execute(statement);
    auto list = scratch->openRecordset(QStringLiteral("Alumne"));
    list->addNew();
    writeCase(*list, entries, AssessmentYear, {});
    list->update();
    Row row = allRows(*scratch).front();
    row[alumne::Referencia] = reference;
    return row;
}

inline std::vector<Row> allRows(db::Database &database)
{
    std::vector<Row> rows;
    auto cursor =
        database.openCursor(QStringLiteral("SELECT * FROM \"Alumne\" ORDER BY \"Referència\""));
    while (cursor->next()) {
        Row row;
        for (int i = 0; i < alumne::ColumnsBeforeDataDesat; ++i)
            row.push_back(cursor->value(i));
        rows.push_back(row);
    }
    return rows;
}

} // namespace importtest
