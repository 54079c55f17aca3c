#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// Writers of the case export: one table of rows, either as CSV or as an
// XLSX workbook, written row after row so that memory does not grow with the
// number of rows.

namespace tavex::reports {

// One cell: empty, a number, a text, or a date and time.
struct Cell {
    enum class Kind { Empty, Number, Text, Moment };
    Kind kind = Kind::Empty;
    double number = 0;
    // UTF-8: the text, for a number the shortest decimal text that reads
    // back as the same value ("." as separator), for a moment its ISO 8601
    // text ("2026-12-13 09:41:05").
    QByteArray text;
    QDateTime moment;

    static Cell empty() { return {}; }
    static Cell of(double v);
    // A single-precision figure: the shortest text that reads back as the
    // same float (0.3, not 0.30000001192092896).
    static Cell ofSingle(float v);
    static Cell of(const QString &t) { return {Kind::Text, 0, t.toUtf8()}; }
    static Cell of(const std::optional<double> &v) { return v ? of(*v) : empty(); }
    // A spreadsheet's date and time in XLSX; ISO 8601 text in CSV.
    static Cell of(const std::optional<QDateTime> &v);
};

// One column of the table: its header text, what it means (for the legend)
// and its width in characters.
struct SheetColumn {
    QString name;
    QString meaning;
    double width = 8;
};

class SheetWriter {
public:
    virtual ~SheetWriter() = default;
    // Writes the next row; every row has one cell per column.
    virtual void writeRow(const std::vector<Cell> &cells) = 0;
    // Completes the file. Throws ExportError when it cannot be written.
    virtual void finish() = 0;
};

// The two kinds of CSV the export writes. Both are UTF-8 with a byte-order
// mark, rows ended by CR LF, the header row first; a text that a spreadsheet
// would take for a formula (starting with =, +, -, @, a tab or a carriage
// return) gets a leading "'".
enum class CsvDialect {
    // For statistics programs and scripts, RFC 4180: fields separated by
    // commas, "." as the decimal separator, a field holding a comma, a quote
    // or a line break quoted (quotes doubled), a moment as
    // "2026-12-13 09:41:05".
    Statistics,
    // For a spreadsheet that writes numbers with a decimal comma, opened with
    // its defaults (which split fields on ";", "," and tabs): fields
    // separated by semicolons, a decimal comma, any field holding a
    // semicolon, comma, tab, quote or line break quoted, a moment as
    // "2026-12-13T09:41:05" (read as a date), and a text the spreadsheet
    // would take for a number (a pseudonym of digits only) with a leading
    // "'", so that it stays the text it is.
    Spreadsheet,
};

// `path` is where the file is written (a temporary file), `target` the
// file the user named, for messages.
std::unique_ptr<SheetWriter> csvWriter(const QString &path, const QString &target,
                                       const std::vector<SheetColumn> &columns,
                                       CsvDialect dialect = CsvDialect::Statistics);

// An XLSX workbook in constant-memory mode: sheet "Casos" with the header
// row frozen and the column widths set, numbers as numbers; and sheet
// "Llegenda" with one row per column (name and meaning) followed by
// `legendNotes`, one line each.
std::unique_ptr<SheetWriter> xlsxWriter(const QString &path, const QString &target,
                                        const std::vector<SheetColumn> &columns,
                                        const QStringList &legendNotes);

// The sheet names of the workbook.
QString casesSheetName();
QString legendSheetName();

} // namespace tavex::reports
