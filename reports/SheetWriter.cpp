#include "reports/SheetWriter.h"

#include "reports/CaseExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <xlsxwriter.h>

namespace tavex::reports {
namespace {

template <typename T> QByteArray shortestText(T v)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return QByteArray(buffer, int(result.ptr - buffer));
}

[[noreturn]] void failWriting(const QString &path, const QString &why)
{
    throw ExportError(QStringLiteral("No s'ha pogut escriure el fitxer %1: %2")
                          .arg(QDir::toNativeSeparators(path), why));
}

class CsvWriter : public SheetWriter {
public:
    CsvWriter(const QString &path, const std::vector<SheetColumn> &columns) : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            failWriting(path, m_file.errorString());
        m_line.reserve(4096);
        m_line = QByteArray("\xEF\xBB\xBF");
        std::vector<Cell> header;
        for (const SheetColumn &column : columns)
            header.push_back(Cell::of(column.name));
        writeRow(header);
    }

    void writeRow(const std::vector<Cell> &cells) override
    {
        bool first = true;
        for (const Cell &cell : cells) {
            if (!first)
                m_line += ',';
            first = false;
            if (cell.kind == Cell::Kind::Number)
                m_line += cell.text;
            else if (cell.kind == Cell::Kind::Text)
                appendField(cell.text);
        }
        m_line += "\r\n";
        if (m_file.write(m_line) != m_line.size())
            failWriting(m_file.fileName(), m_file.errorString());
        m_line.clear();
    }

    void finish() override
    {
        if (!m_file.flush())
            failWriting(m_file.fileName(), m_file.errorString());
        m_file.close();
    }

private:
    void appendField(const QByteArray &text)
    {
        QByteArray field = text;
        if (!field.isEmpty() && QByteArray("=+-@").contains(field.front()))
            field.prepend('\'');
        const bool quoted = field.contains(',') || field.contains('"') || field.contains('\n')
                            || field.contains('\r');
        if (!quoted) {
            m_line += field;
            return;
        }
        m_line += '"';
        m_line += field.replace("\"", "\"\"");
        m_line += '"';
    }

    QFile m_file;
    QByteArray m_line;
};

QString xlsxErrorText(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

class XlsxWriter : public SheetWriter {
public:
    XlsxWriter(const QString &path, const std::vector<SheetColumn> &columns,
               const QStringList &legendNotes)
        : m_path(path), m_columnCount(columns.size())
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        // Its scratch files go next to the target, never into a shared folder.
        m_tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
        options.tmpdir = m_tmpdir.data();
        m_path8 = QFile::encodeName(path);
        m_workbook = workbook_new_opt(m_path8.constData(), &options);
        if (!m_workbook)
            failWriting(path, QStringLiteral("no s'ha pogut començar el llibre de càlcul."));
        try {
            begin(columns, legendNotes);
        } catch (...) {
            workbook_close(m_workbook); // nothing is left open behind the error
            throw;
        }
    }

    void begin(const std::vector<SheetColumn> &columns, const QStringList &legendNotes)
    {
        m_cases = workbook_add_worksheet(m_workbook, casesSheetName().toUtf8().constData());
        m_legend = workbook_add_worksheet(m_workbook, legendSheetName().toUtf8().constData());
        lxw_format *bold = workbook_add_format(m_workbook);
        if (!m_cases || !m_legend || !bold)
            failWriting(m_path, QStringLiteral("no s'ha pogut començar el llibre de càlcul."));
        format_set_bold(bold);

        worksheet_freeze_panes(m_cases, 1, 0);
        for (std::size_t c = 0; c < columns.size(); ++c)
            check(worksheet_set_column(m_cases, lxw_col_t(c), lxw_col_t(c), columns[c].width,
                                       nullptr));
        for (std::size_t c = 0; c < columns.size(); ++c)
            check(worksheet_write_string(m_cases, 0, lxw_col_t(c),
                                         columns[c].name.toUtf8().constData(), bold));
        m_row = 1;

        // The legend is known before the first case: written now, in row order.
        check(worksheet_set_column(m_legend, 0, 0, 24, nullptr));
        check(worksheet_set_column(m_legend, 1, 1, 100, nullptr));
        lxw_row_t row = 0;
        check(worksheet_write_string(m_legend, row, 0, "Columna", bold));
        check(worksheet_write_string(m_legend, row, 1, "Significat", bold));
        for (const SheetColumn &column : columns) {
            ++row;
            check(worksheet_write_string(m_legend, row, 0, column.name.toUtf8().constData(),
                                         nullptr));
            check(worksheet_write_string(m_legend, row, 1, column.meaning.toUtf8().constData(),
                                         nullptr));
        }
        ++row;
        for (const QString &note : legendNotes)
            check(worksheet_write_string(m_legend, ++row, 0, note.toUtf8().constData(), nullptr));
    }

    ~XlsxWriter() override
    {
        // Not finished: the workbook is dropped (its scratch files go with it).
        if (m_workbook)
            workbook_close(m_workbook);
    }

    void writeRow(const std::vector<Cell> &cells) override
    {
        for (std::size_t c = 0; c < cells.size() && c < m_columnCount; ++c) {
            const Cell &cell = cells[c];
            if (cell.kind == Cell::Kind::Number)
                check(worksheet_write_number(m_cases, m_row, lxw_col_t(c), cell.number, nullptr));
            else if (cell.kind == Cell::Kind::Text && !cell.text.isEmpty())
                check(worksheet_write_string(m_cases, m_row, lxw_col_t(c), cell.text.constData(),
                                             nullptr));
        }
        ++m_row;
    }

    void finish() override
    {
        lxw_workbook *workbook = m_workbook;
        m_workbook = nullptr;
        if (const lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR)
            failWriting(m_path, xlsxErrorText(error));
    }

private:
    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            failWriting(m_path, xlsxErrorText(error));
    }

    QString m_path;
    QByteArray m_path8;
    QByteArray m_tmpdir;
    std::size_t m_columnCount;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_cases = nullptr;
    lxw_worksheet *m_legend = nullptr;
    lxw_row_t m_row = 0;
};

} // namespace

Cell Cell::of(double v)
{
    return {Kind::Number, v, shortestText(v)};
}

Cell Cell::ofSingle(float v)
{
    const QByteArray text = shortestText(v);
    // The double nearest to the float's shortest text: what a reader of the
    // CSV gets, so both formats hold the same value.
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return {Kind::Number, value, text};
}

std::unique_ptr<SheetWriter> csvWriter(const QString &path, const std::vector<SheetColumn> &columns)
{
    return std::make_unique<CsvWriter>(path, columns);
}

std::unique_ptr<SheetWriter> xlsxWriter(const QString &path,
                                        const std::vector<SheetColumn> &columns,
                                        const QStringList &legendNotes)
{
    return std::make_unique<XlsxWriter>(path, columns, legendNotes);
}

QString casesSheetName()
{
    return QStringLiteral("Casos");
}

QString legendSheetName()
{
    return QStringLiteral("Llegenda");
}

} // namespace tavex::reports
