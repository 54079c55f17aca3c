#pragma once

#include "support/ZipEntries.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <optional>
#include <vector>

// Reading back what the case export wrote, as a spreadsheet or a script
// would: a table of texts, one row per line, an empty cell as "".
using SheetRows = std::vector<QStringList>;

// RFC 4180: fields separated by commas (or `separator`), rows by CR LF,
// quoted fields may hold separators, doubled quotes and line breaks. The
// byte-order mark is dropped.
inline SheetRows parseCsv(QByteArray bytes, QChar separator = u',')
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    SheetRows rows;
    QStringList row;
    QString field;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == separator) {
            row << field;
            field.clear();
            wasQuoted = false;
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row << field;
            rows.push_back(row);
            row.clear();
            field.clear();
            wasQuoted = false;
            ++i;
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows.push_back(row);
    }
    return rows;
}

// Column number (0 for "A") of a cell reference such as "AB12".
inline int sheetColumn(const QString &reference)
{
    int column = 0;
    for (QChar c : reference) {
        if (!c.isUpper())
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column - 1;
}

struct SheetCells {
    SheetRows rows;
    // Whether each cell of `rows` is a number (its <v> with no type).
    std::vector<std::vector<bool>> numeric;
};

// A string cell's text as a spreadsheet shows it: "_x000D_" and the like
// stand for the character with that code.
inline QString unescapeXlsxText(const QString &text)
{
    static const QRegularExpression escaped("_x([0-9A-Fa-f]{4})_");
    QString out = text;
    QRegularExpressionMatch match;
    qsizetype from = 0;
    while ((match = escaped.match(out, from)).hasMatch()) {
        const QChar c(char16_t(match.captured(1).toUInt(nullptr, 16)));
        out.replace(match.capturedStart(), match.capturedLength(), QString(c));
        from = match.capturedStart() + 1;
    }
    return out;
}

// The cells of one worksheet's XML, strings inline or shared.
inline SheetCells readSheetXml(const QByteArray &xml, const QStringList &shared = {})
{
    SheetCells sheet;
    QXmlStreamReader reader(xml);
    int column = -1;
    QString type, value;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == u"row") {
                sheet.rows.emplace_back();
                sheet.numeric.emplace_back();
            } else if (reader.name() == u"c") {
                column = sheetColumn(reader.attributes().value("r").toString());
                type = reader.attributes().value("t").toString();
                value.clear();
            } else if (reader.name() == u"v" || reader.name() == u"t") {
                value += reader.readElementText();
            }
        } else if (reader.isEndElement() && reader.name() == u"c") {
            QStringList &row = sheet.rows.back();
            std::vector<bool> &numbers = sheet.numeric.back();
            while (row.size() <= column) {
                row << QString();
                numbers.push_back(false);
            }
            row[column] = unescapeXlsxText(type == u"s" ? shared.value(value.toInt()) : value);
            numbers[std::size_t(column)] = type.isEmpty() || type == u"n";
        }
    }
    return sheet;
}

// The named sheet of an XLSX file: its cells, found through the workbook's
// relationships. Empty rows when there is no such sheet.
inline SheetCells readXlsxSheet(const QByteArray &file, const QString &sheetName)
{
    const auto entries = zipEntries(file);
    QString relation;
    QXmlStreamReader workbook(entries.value("xl/workbook.xml"));
    while (!workbook.atEnd())
        if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == u"sheet"
            && workbook.attributes().value("name") == sheetName)
            relation = workbook.attributes().value("r:id").toString();
    QString target;
    QXmlStreamReader rels(entries.value("xl/_rels/workbook.xml.rels"));
    while (!rels.atEnd())
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship"
            && rels.attributes().value("Id") == relation)
            target = rels.attributes().value("Target").toString();
    if (target.isEmpty())
        return {};
    QStringList shared;
    QXmlStreamReader strings(entries.value("xl/sharedStrings.xml"));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"t")
            shared << strings.readElementText();
    return readSheetXml(entries.value("xl/" + target), shared);
}
