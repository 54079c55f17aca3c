#include "caseimport/OwnCaseSource.h"

#include "base/database/Cursor.h"
#include "base/database/Database.h"

#include <QDir>

namespace tavex::caseimport {

OwnCaseSource::OwnCaseSource(const QString &path, const QString &key) : m_path(path)
{
    m_database = db::Database::open(path, {.exclusive = true, .readOnly = true, .key = key});
    m_columns = m_database->columnNames(QStringLiteral("Alumne"));
    if (m_columns.isEmpty())
        throw SourceError(QStringLiteral("La base de dades %1 no té la taula Alumne: no és una "
                                         "base de dades de casos. No s'ha importat res.")
                              .arg(QDir::toNativeSeparators(path)));
    m_rows = m_database->openCursor(QStringLiteral("SELECT * FROM \"Alumne\""));
}

OwnCaseSource::~OwnCaseSource() = default;

void OwnCaseSource::rewind()
{
    m_rows->rerun({});
}

bool OwnCaseSource::next(std::vector<QVariant> &row)
{
    try {
        if (!m_rows->next())
            return false;
    } catch (const db::DbError &error) {
        throw SourceError(engineErrorText(
            QStringLiteral("No s'han pogut llegir els casos de %1. No s'ha importat res.")
                .arg(QDir::toNativeSeparators(m_path)),
            error));
    }
    row.resize(size_t(m_columns.size()));
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        row[size_t(i)] = m_rows->value(int(i));
    return true;
}

} // namespace tavex::caseimport
