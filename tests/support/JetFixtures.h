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
