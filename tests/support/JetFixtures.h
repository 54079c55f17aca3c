#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVariant>

#include <vector>

// The Jet test files of tests/fixtures/jet/ and their expected rows.

inline QString jetFixture(const QString &name)
{
    return QStringLiteral(TAVEX_SOURCE_DIR "/tests/fixtures/jet/") + name;
}

inline QByteArray jetFixtureBytes(const QString &name)
{
    QFile file(jetFixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where things lie in TAVEX-Kelmar.mdb, for tests that damage a copy of it.
namespace kelmar {
constexpr qsizetype PageSize = 4096;
// The first data page of Alumne: rows 1 to 4.
constexpr qsizetype FirstRowsPage = 27 * PageSize;
// Row 1 (reference 1): its count of columns (16 bits), then its fixed
// columns, Referència first.
constexpr qsizetype FirstRow = FirstRowsPage + 0xc30;
// In a data page: its count of rows, then the place of each row (a 16-bit
// offset; 0x4000 marks a deleted row).
constexpr qsizetype RowCount = 12;
constexpr qsizetype RowPlaces = 14;
} // namespace kelmar

// TAVEX-Kelmar.mdb with both bytes of the count of rows of a data page
// changed, from 4 to 285: read as it was, the rest of the page would pass
// for rows.
inline QByteArray kelmarWithDamagedRowCount()
{
    QByteArray bytes = jetFixtureBytes(QStringLiteral("TAVEX-Kelmar.mdb"));
    bytes[kelmar::FirstRowsPage + kelmar::RowCount] = char(0x1d);
    bytes[kelmar::FirstRowsPage + kelmar::RowCount + 1] = char(0x01);
    return bytes;
}

// TAVEX-Kelmar.mdb with a row whose count of columns is past any table's:
// libmdb cannot crack it, and says so on stderr.
inline QByteArray kelmarWithDamagedRow()
{
    QByteArray bytes = jetFixtureBytes(QStringLiteral("TAVEX-Kelmar.mdb"));
    bytes[kelmar::FirstRow] = char(0xff);
    bytes[kelmar::FirstRow + 1] = char(0xff);
    return bytes;
}

// TAVEX-Kelmar.mdb whose header page starts with other bytes than a Jet
// file's: the format name is gone.
inline QByteArray kelmarWithDamagedHeader()
{
    QByteArray bytes = jetFixtureBytes(QStringLiteral("TAVEX-Kelmar.mdb"));
    bytes.replace(0, 32, QByteArray(32, char(0xa5)));
    return bytes;
}

// One field of an expected-rows CSV: whether it was quoted tells an empty
// text ("") from a Null (nothing between the commas).
struct ExpectedField {
    QString text;
    bool quoted = false;
    bool isNull() const { return !quoted && text.isEmpty(); }
};
using ExpectedRow = std::vector<ExpectedField>;

// Reads a UTF-8 CSV whose lines end in LF, with quoted fields that may hold
// commas and doubled quotes (no line breaks inside). The header is a row too.
inline std::vector<ExpectedRow> readExpectedCsv(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    std::vector<ExpectedRow> rows;
    ExpectedRow row;
    ExpectedField field;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field.text += u'"';
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                field.text += c;
            }
        } else if (c == u'"') {
            inQuotes = field.quoted = true;
        } else if (c == u',') {
            row.push_back(field);
            field = {};
        } else if (c == u'\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field = {};
        } else {
            field.text += c;
        }
    }
    if (!row.empty() || !field.text.isEmpty() || field.quoted) {
        row.push_back(field);
        rows.push_back(row);
    }
    return rows;
}
