/*
 * Writes the case export as a table of rows, either as CSV or as an XLSX workbook through
 * libxlsxwriter in constant-memory mode. A caller gets a SheetWriter from csvWriter or xlsxWriter,
 * whose constructor already writes the header. It then calls writeRow for each case in order and
 * finish to complete the file. Destroying a writer that was not finished closes its descriptor or
 * workbook without reporting anything. Every failure becomes an ExportError that names the user's
 * target file, with the system's cause when one is known. The Cell factories keep a number's
 * shortest text beside its value, so both formats carry the same figure.
 */
#include "reports/SheetWriter.h"

#include "base/files/DurableFile.h"
#include "base/files/FileDescriptors.h"
#include "base/text/CNumbers.h"
#include "base/text/SystemErrorText.h"
#include "reports/ExportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/statvfs.h>
#endif
#include <xlsxwriter.h>

namespace tavex::reports {
namespace {

// std::to_chars with no format gives the shortest text that reads back as the same value, always
// with "." and never locale-dependent; 64 characters hold any double. For example, 0.1 gives
// "0.1".
template <typename T> QByteArray shortestText(T v)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return QByteArray(buffer, int(result.ptr - buffer));
}

// The message comes from the system error code, for example ENOSPC for a full disk.
[[noreturn]] void failWriting(const QString &target, int code)
{
    throw ExportError(fileWriteFailureText(target, code));
}

// Used for failures that have no system code, with a reason already written in Catalan.
[[noreturn]] void failWriting(const QString &target, const QString &why)
{
    throw ExportError(QStringLiteral("No s'ha pogut escriure el fitxer %1: %2.")
                          .arg(QDir::toNativeSeparators(target), why));
}

// Written through the descriptor itself, so that a failure tells its cause
// (a full disk) rather than a generic one.
class CsvWriter : public SheetWriter {
public:
    // `path` is the temporary file the bytes go to; `target` is used only in messages.
    CsvWriter(const QString &path, const QString &target, const std::vector<SheetColumn> &columns,
              CsvDialect dialect)
        : m_target(target), m_spreadsheet(dialect == CsvDialect::Spreadsheet)
    {
        m_fd = openDescriptor(path, O_WRONLY | O_TRUNC);
        if (m_fd < 0)
            failWriting(m_target, errno);
        m_buffer.reserve(BufferSize + 4096);
        // The UTF-8 byte-order mark starts the file, ahead of the header row.
        m_buffer = QByteArray("\xEF\xBB\xBF");
        std::vector<Cell> header;
        for (const SheetColumn &column : columns)
            header.push_back(Cell::of(column.name));
        // The header cells go through the same quoting and formula rules as any text cell.
        writeRow(header);
    }

    ~CsvWriter() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // An Empty cell adds nothing between its separators. For example, the cells 1.5, empty and "a"
    // in the spreadsheet dialect give "1,5";;a followed by CR LF.
    void writeRow(const std::vector<Cell> &cells) override
    {
        bool first = true;
        for (const Cell &cell : cells) {
            if (!first)
                m_buffer += m_spreadsheet ? ';' : ',';
            first = false;
            if (cell.kind == Cell::Kind::Number)
                appendNumber(cell.text);
            else if (cell.kind == Cell::Kind::Moment)
                appendMoment(cell.text);
            else if (cell.kind == Cell::Kind::Text)
                appendField(cell.text);
        }
        m_buffer += "\r\n";
        // Flushing once 64 KiB are buffered keeps memory bounded however many rows are written.
        if (m_buffer.size() >= BufferSize)
            flush();
    }

    void finish() override
    {
        flush();
        // m_fd is set to -1 before close, so the destructor never closes the descriptor a second
        // time, even when close fails and this throws.
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            failWriting(m_target, errno);
    }

private:
    static constexpr qsizetype BufferSize = 1 << 16;

    void flush()
    {
        // writeWhole returns 0 on success or an error code. On failure the buffer is kept and the
        // error is thrown.
        if (const int why = writeWhole(m_fd, m_buffer.constData(), m_buffer.size()); why != 0)
            failWriting(m_target, why);
        m_buffer.clear();
    }

    // A spreadsheet reading with a decimal comma takes "73.4" for a text (and
    // "0.564" for 564): it gets "73,4", quoted since it holds a separator.
    void appendNumber(const QByteArray &text)
    {
        // The statistics dialect, and any number text without a point, go out unchanged. "73"
        // stays 73, and so does "1e+20". In the spreadsheet dialect, "73.4" becomes "73,4" in
        // quotes.
        if (!m_spreadsheet || !text.contains('.')) {
            m_buffer += text;
            return;
        }
        m_buffer += '"';
        m_buffer += QByteArray(text).replace('.', ',');
        m_buffer += '"';
    }

    // "2026-12-13 09:41:05" stays a text in a spreadsheet that reads only
    // plain numbers by default; the ISO form with "T" it reads as a date.
    void appendMoment(const QByteArray &text)
    {
        if (!m_spreadsheet) {
            m_buffer += text;
            return;
        }
        // "2026-12-13 09:41:05" becomes "2026-12-13T09:41:05".
        m_buffer += QByteArray(text).replace(' ', 'T');
    }

    void appendField(const QByteArray &text)
    {
        QByteArray field = text;
        // Formula starts, and a tab or return some readers skip before one.
        const bool formula = !field.isEmpty() && QByteArray("=+-@\t\r").contains(field.front());
        // The apostrophe is added before the quoting test and is not a separator itself, so it
        // never forces quotes on its own.
        if (formula || (m_spreadsheet && readAsNumber(field)))
            field.prepend('\'');
        const QByteArray separators =
            m_spreadsheet ? QByteArray(";,\t\"\n\r") : QByteArray(",\"\n\r");
        // If any separator appears, the field is quoted and its quotes are doubled: say "hi"
        // becomes "say ""hi""".
        const bool quoted = std::any_of(field.cbegin(), field.cend(),
                                        [&](char c) { return separators.contains(c); });
        if (!quoted) {
            m_buffer += field;
            return;
        }
        m_buffer += '"';
        m_buffer += field.replace("\"", "\"\"");
        m_buffer += '"';
    }

    // A text a spreadsheet would read as a number, a date or a time: digits
    // with separators, a percentage or an exponent ("012345678901",
    // "1234567e8901", "3/4").
    static bool readAsNumber(const QByteArray &field)
    {
        // The pattern allows optional spaces, at most one leading "." or ",", then a digit, then
        // digits and separators. So "3/4" and "012345678901" match, but "ab12" does not. Being
        // static, the pattern is built once.
        static const QRegularExpression numberLike(
            QStringLiteral(R"(^ *[.,]?[0-9][0-9.,:/ ]*(%|[eE][-+]?[0-9]+)? *$)"));
        return numberLike.match(QString::fromUtf8(field)).hasMatch();
    }

    QString m_target;
    bool m_spreadsheet;
    // A value of -1 means no descriptor is open, either because finish ran or because the open
    // failed and threw.
    int m_fd = -1;
    QByteArray m_buffer;
};

// The library's failures in Catalan; one that came from the system (a full
// disk) by its cause.
[[noreturn]] void failXlsx(const QString &target, lxw_error error, int systemError)
{
    // A system cause, taken from errno or from the full-disk check, is preferred over the
    // library's error code.
    if (systemError != 0)
        failWriting(target, systemError);
    switch (error) {
    // failWriting never returns, so no case falls through into the next.
    case LXW_ERROR_MEMORY_MALLOC_FAILED: failWriting(target, ENOMEM);
    case LXW_ERROR_CREATING_XLSX_FILE:
        failWriting(target, QStringLiteral("no s'ha pogut crear el llibre de càlcul"));
    case LXW_ERROR_CREATING_TMPFILE:
        failWriting(target, QStringLiteral("no s'ha pogut crear un fitxer de treball"));
    default:
        failWriting(target, QStringLiteral("el llibre de càlcul no s'ha pogut completar (error "
                                           "%1 de la biblioteca d'XLSX)")
                                .arg(int(error)));
    }
}

// A cause the library does not pass on: a disk with no room left.
int diskFullIn(const QString &folder)
{
#ifdef Q_OS_WIN
    // Zero bytes available to the caller means the disk is full. Any other result, including a
    // failed query, gives 0, meaning the cause is unknown.
    ULARGE_INTEGER available{};
    if (::GetDiskFreeSpaceExW(reinterpret_cast<const wchar_t *>(folder.utf16()), &available,
                              nullptr, nullptr)
        && available.QuadPart == 0)
        return ENOSPC;
#else
    struct statvfs space {};
    // f_bavail counts the blocks free to an unprivileged process, so a disk with only reserved
    // blocks left counts as full.
    if (::statvfs(QFile::encodeName(folder).constData(), &space) == 0 && space.f_bavail == 0)
        return ENOSPC;
#endif
    return 0;
}

class XlsxWriter : public SheetWriter {
public:
    // m_path holds the target for messages, while m_path8 is the temporary file the library
    // writes.
    XlsxWriter(const QString &path, const QString &target, const std::vector<SheetColumn> &columns,
               const QStringList &legendNotes)
        : m_path(target), m_columnCount(columns.size())
    {
        // The library writes numbers with printf: every call runs under C numbers.
        const CNumbers numbers;
        lxw_workbook_options options{};
        // In constant-memory mode, cells must be written in row order, which is why begin fills
        // row 0 and the legend before any case row.
        options.constant_memory = LXW_TRUE;
        // Its scratch files go next to the target, never into a shared folder.
        m_tmpdir = QFile::encodeName(QFileInfo(target).absolutePath());
        options.tmpdir = m_tmpdir.data();
        m_path8 = QFile::encodeName(path);
        m_workbook = workbook_new_opt(m_path8.constData(), &options);
        if (!m_workbook)
            failWriting(path, QStringLiteral("no s'ha pogut començar el llibre de càlcul."));
        // A throwing constructor never runs the destructor, so the workbook is closed here before
        // the error is rethrown.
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
        m_momentFormat = workbook_add_format(m_workbook);
        if (!m_momentFormat)
            failWriting(m_path, QStringLiteral("no s'ha pogut començar el llibre de càlcul."));
        format_set_num_format(m_momentFormat, "dd/mm/yyyy hh:mm");

        // The header row, row 0, stays in view while the cases scroll.
        worksheet_freeze_panes(m_cases, 1, 0);
        for (std::size_t c = 0; c < columns.size(); ++c)
            check(worksheet_set_column(m_cases, lxw_col_t(c), lxw_col_t(c), columns[c].width,
                                       nullptr));
        for (std::size_t c = 0; c < columns.size(); ++c)
            check(worksheet_write_string(m_cases, 0, lxw_col_t(c),
                                         columns[c].name.toUtf8().constData(), bold));
        // Cases start on row 1, under the header.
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
        // This leaves one blank row before the notes. With 3 columns, the column rows are 1 to 3,
        // row 4 is blank, and the notes start at row 5.
        ++row;
        for (const QString &note : legendNotes)
            check(worksheet_write_string(m_legend, ++row, 0, note.toUtf8().constData(), nullptr));
    }

    // The library writes numbers with printf, so the close runs under C numbers here too.
    ~XlsxWriter() override
    {
        // Not finished: the workbook is dropped (its scratch files go with it).
        if (m_workbook) {
            const CNumbers numbers;
            workbook_close(m_workbook);
        }
    }

    void writeRow(const std::vector<Cell> &cells) override
    {
        const CNumbers numbers;
        // Cells past the column count are dropped, and columns without a cell stay blank. Empty
        // cells and empty texts write nothing.
        for (std::size_t c = 0; c < cells.size() && c < m_columnCount; ++c) {
            const Cell &cell = cells[c];
            if (cell.kind == Cell::Kind::Number)
                check(worksheet_write_number(m_cases, m_row, lxw_col_t(c), cell.number, nullptr));
            else if (cell.kind == Cell::Kind::Moment)
                writeMoment(c, cell.moment);
            else if (cell.kind == Cell::Kind::Text && !cell.text.isEmpty())
                check(worksheet_write_string(m_cases, m_row, lxw_col_t(c), cell.text.constData(),
                                             nullptr));
        }
        ++m_row;
    }

    void finish() override
    {
        const CNumbers numbers;
        // m_workbook is set to null first, so the destructor does not close the workbook a second
        // time after a failure here.
        lxw_workbook *workbook = m_workbook;
        m_workbook = nullptr;
        // errno is cleared so that a value left over from earlier is not reported as the cause.
        errno = 0;
        if (const lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR) {
            const int systemError = errno;
            // The cause is, in order of preference: errno from the close, a full disk, or the
            // library's own error code.
            failXlsx(m_path, error,
                     systemError ? systemError : diskFullIn(QFileInfo(m_path).absolutePath()));
        }
    }

private:
    // Only whole seconds are kept. The fields are the QDateTime's own date and time, with no
    // time-zone conversion.
    void writeMoment(std::size_t column, const QDateTime &moment)
    {
        lxw_datetime value{};
        value.year = moment.date().year();
        value.month = moment.date().month();
        value.day = moment.date().day();
        value.hour = moment.time().hour();
        value.min = moment.time().minute();
        value.sec = moment.time().second();
        check(worksheet_write_datetime(m_cases, m_row, lxw_col_t(column), &value, m_momentFormat));
    }

    // Every library call in the constructor and in writeRow goes through this check, so the first
    // failure throws.
    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            failXlsx(m_path, error, diskFullIn(QFileInfo(m_path).absolutePath()));
    }

    QString m_path;
    QByteArray m_path8;
    QByteArray m_tmpdir;
    std::size_t m_columnCount;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_cases = nullptr;
    lxw_worksheet *m_legend = nullptr;
    lxw_format *m_momentFormat = nullptr;
    // The row the next writeRow fills; row 0 is the header.
    lxw_row_t m_row = 0;
};

} // namespace

Cell Cell::of(double v)
{
    // The number is used for XLSX and its text for CSV.
    return {Kind::Number, v, shortestText(v)};
}

Cell Cell::of(const std::optional<QDateTime> &v)
{
    // An absent or invalid moment gives an empty cell, not a zero date.
    if (!v || !v->isValid())
        return empty();
    Cell cell{Kind::Moment, 0, v->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8(), *v};
    return cell;
}

Cell Cell::ofSingle(float v)
{
    // For example, 0.3f gives the text "0.3" and the double 0.3, not 0.30000001192092896.
    const QByteArray text = shortestText(v);
    // The double nearest to the float's shortest text: what a reader of the
    // CSV gets, so both formats hold the same value.
    double value = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), value);
    return {Kind::Number, value, text};
}

std::unique_ptr<SheetWriter> csvWriter(const QString &path, const QString &target,
                                       const std::vector<SheetColumn> &columns, CsvDialect dialect)
{
    return std::make_unique<CsvWriter>(path, target, columns, dialect);
}

std::unique_ptr<SheetWriter> xlsxWriter(const QString &path, const QString &target,
                                        const std::vector<SheetColumn> &columns,
                                        const QStringList &legendNotes)
{
    return std::make_unique<XlsxWriter>(path, target, columns, legendNotes);
}

QString casesSheetName()
{
    // These names are also used by begin to create the two sheets.
    return QStringLiteral("Casos");
}

QString legendSheetName()
{
    return QStringLiteral("Llegenda");
}

} // namespace tavex::reports
