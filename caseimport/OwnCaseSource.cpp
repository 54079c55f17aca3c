/*
 * Reads Alumne of one of this program's own case databases, opened exclusively and read-only with
 * its key, through one cursor whose value 0 is each row's own number and whose later values are
 * the table's columns. When a text value holds U+FFFD, that column is read again by the row number
 * as stored bytes, so bytes that are not UTF-8 are reported in readingChanges instead of being
 * replaced without a word. Engine errors while reading become SourceError through unreadable().
 */
#include "caseimport/OwnCaseSource.h"

#include "base/database/Cursor.h"
#include "base/database/Database.h"
#include "base/text/ConsoleText.h"
#include "caseimport/StorableValues.h"
#include "casestore/AlumneQueries.h"

#include <QDir>

namespace tavex::caseimport {

OwnCaseSource::OwnCaseSource(const QString &path, const QString &key) : m_path(path)
{
    // Engine errors here, a wrong key among them, are left as db::DbError for the caller to tell
    // apart.
    m_database = db::Database::open(path, {.exclusive = true, .readOnly = true, .key = key});
    m_columns = m_database->columnNames(QStringLiteral("Alumne"));
    if (m_columns.isEmpty())
        throw SourceError(QStringLiteral("La base de dades %1 no té la taula Alumne: no és una "
                                         "base de dades de casos. No s'ha importat res.")
                              .arg(QDir::toNativeSeparators(path)));
    // The row's own number first, to read a text again by it.
    m_rows = m_database->openCursor(alumne::everyCaseWithRowNumberSql());
}

OwnCaseSource::~OwnCaseSource() = default;

void OwnCaseSource::unreadable(const db::DbError &error) const
{
    throw SourceError(engineErrorText(
        QStringLiteral("No s'han pogut llegir els casos de %1. No s'ha importat res.")
            .arg(QDir::toNativeSeparators(m_path)),
        error));
}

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
        unreadable(error);
    }
    // Column i of Alumne is cursor value i + 1, because value 0 is the row number. m_changes is
    // cleared first, so readingChanges describes only this row.
    row.resize(size_t(m_columns.size()));
    m_changes.clear();
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        row[size_t(i)] = m_rows->value(int(i) + 1);
        // Bytes that are no UTF-8 reach us as U+FFFD; a real U+FFFD is rare.
        if (row[size_t(i)].typeId() == QMetaType::QString
            && row[size_t(i)].toString().contains(QChar(QChar::ReplacementCharacter)))
            readWithoutLoss(row, i);
    }
    return true;
}

void OwnCaseSource::readWithoutLoss(std::vector<QVariant> &row, qsizetype ordinal)
{
    QByteArray stored;
    try {
        auto again =
            m_database->openCursor(alumne::storedBytesSql(m_columns[ordinal]), {m_rows->value(0)});
        // If the row is no longer found on the second read, the text as the engine decoded it
        // stays in the row and no change is recorded.
        if (!again->next())
            return;
        stored = again->value(0).toByteArray();
    } catch (const db::DbError &error) {
        unreadable(error);
    }
    QStringList invalid;
    const QString text = decodedUtf8(stored, &invalid);
    // Only when decoding finds invalid pieces is the value replaced and a change recorded; a real
    // U+FFFD stored as valid UTF-8 leaves the row as read.
    if (invalid.isEmpty())
        return;
    row[size_t(ordinal)] = QVariant(text);
    m_changes << QStringLiteral("%1: el fitxer hi guarda bytes que no són UTF-8 (%2) i queda com "
                                "a «%3»: a cada tros s'hi ha posat «�»")
                     .arg(m_columns[ordinal], invalid.join(QStringLiteral(", ")),
                          withControlsEscaped(text));
}

} // namespace tavex::caseimport
