/*
 * Reads the three norm tables from CSV text, checks them, and writes them back. Each table's bytes
 * go into a CsvFile, whose constructor refuses an oversized, UTF-16 or headerless file. A Lines
 * cursor then decodes one line at a time, and the table's parser checks the fields and key of each
 * row and, at the end, that each required age and scale or type is present. Every fault throws
 * NormsError carrying the file, the line (0 when none) and the rule, so the first fault found
 * stops the read. Writing formats the rows with fixed decimals that read back as the same numbers.
 */
#include "scoring/norms/NormsCsv.h"

#include "base/files/DurableFile.h"
#include "scoring/norms/NormsDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <map>
#include <utility>

namespace tavex::norms {

// "<file>, línia 12: <rule>", or "<file>: <rule>" for a fault on no one line.
static QString composeNormsMessage(const QString &file, const QString &lineWord, int line,
                                   const QString &rule)
{
    return line > 0 ? QStringLiteral("%1, %2 %3: %4").arg(file, lineWord).arg(line).arg(rule)
                    : QStringLiteral("%1: %2").arg(file, rule);
}

namespace {

QString latin(std::string_view text)
{
    // Decodes the bytes as UTF-8; passing data and size means the view need not end in a NUL.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The count comes from the commas, so it is known even when `fields` is left empty; the readers
// check the count before they index `fields`.
struct CsvLine {
    int number = 0;
    int count = 0;            // fields on the line
    QList<QByteArray> fields; // split only when no more than the header's
};

// The most characters of a field that a message echoes.
constexpr qsizetype EchoedFieldLength = 80;

// A field as it may be shown in a message: control characters written out,
// so that a NUL or an escape can neither cut the message nor upset a
// terminal, and a long field cut, so that the message stays readable.
QString visible(const QByteArray &field)
{
    // A UTF-8 character takes at most 4 bytes, so the first 320 bytes hold at least 80 characters
    // of any longer field. A 500-byte ASCII field decodes to 320 characters, is cut to 80 and ends
    // in "… (500 bytes)".
    QString whole = QString::fromUtf8(field.left(4 * EchoedFieldLength));
    const bool cut = whole.size() > EchoedFieldLength || field.size() > 4 * EchoedFieldLength;
    if (cut) {
        whole.truncate(EchoedFieldLength);
        // The cut may split a surrogate pair; the lone high half is dropped so no half character
        // is shown.
        if (whole.back().isHighSurrogate())
            whole.chop(1);
    }
    QString text;
    for (const QChar c : std::as_const(whole)) {
        // The hex from arg is lower case; toUpper raises the digits but also the x, which replace
        // lowers again: 0x1b gives \x1b, then \X1B, then \x1B.
        if (c.category() == QChar::Other_Control)
            text += QStringLiteral("\\x%1")
                        .arg(c.unicode(), 2, 16, QChar(u'0'))
                        .toUpper()
                        .replace(u'X', u'x');
        else
            text += c;
    }
    if (cut)
        text += QStringLiteral("… (%1 bytes)").arg(field.size());
    return text;
}

// A text file of UTF-16 has a zero byte beside most ASCII characters.
bool looksLikeUtf16(const QByteArray &bytes)
{
    // Only the first 200 bytes are sampled; fewer than 4 bytes are never judged to be UTF-16.
    const QByteArray start = bytes.left(200);
    if (start.size() < 4)
        return false;
    int zeros = 0;
    for (char c : start)
        zeros += c == 0;
    // More than a third zeros means UTF-16: 70 zeros in 200 bytes gives 210 > 200. UTF-8 text has
    // a zero byte only for NUL.
    return zeros * 3 > start.size();
}

// One file being read: its name for the messages and its text, read line by
// line as the lines are asked for, so that memory stays that of the file.
class CsvFile {
public:
    // The checks run in order: size, UTF-16 (either byte-order mark or the zero pattern), the
    // UTF-8 mark, then the header. Each failure throws, so any CsvFile that exists has a correct
    // header.
    CsvFile(QString name, const QByteArray &bytes, const QStringList &header,
            const QString &lineWord, int headerLine)
        : m_name(std::move(name)), m_lineWord(lineWord), m_text(bytes),
          m_columns(int(header.size())), m_headerLine(headerLine)
    {
        // Checked here as well as in readFile, because parseNormsCsv can be handed bytes that were
        // never read from a file.
        if (bytes.size() > MaxNormsFileBytes)
            fail(0, tooLarge(bytes.size()));
        if (m_text.startsWith("\xFF\xFE") || m_text.startsWith("\xFE\xFF")
            || looksLikeUtf16(m_text))
            fail(0, QStringLiteral(
                        "el fitxer està desat en UTF-16, no en UTF-8. Deseu-lo com a text UTF-8 "
                        "(per exemple «CSV UTF-8» al full de càlcul) i torneu-ho a provar."));
        // This must be set before checkHeader: Lines starts reading at m_start, so without it the
        // header's first field would carry the mark and not match Edat.
        if (m_text.startsWith("\xEF\xBB\xBF")) // a spreadsheet's UTF-8 mark
            m_start = 3;
        checkHeader(header);
    }

    class Lines {
    public:
        // Numbering starts one before the header line, so the first readLine gives the header its
        // own number (headerLine from the source, 1 for a file) and each later line its number in
        // the file.
        explicit Lines(const CsvFile &file)
            : m_file(file), m_next(file.m_start), m_number(file.m_headerLine - 1)
        {
            // Reads the header at once, so line() is valid right after construction unless there
            // is no text past the mark.
            advance();
        }
        bool atEnd() const { return m_atEnd; }
        const CsvLine &line() const { return m_line; }
        // Moves to the next line that is not blank (the header is never skipped).
        void advance()
        {
            for (;;) {
                // A text that ends in a line break stops here, with no empty last line reported.
                if (m_next >= m_file.m_text.size()) {
                    m_atEnd = true;
                    return;
                }
                const QByteArray text = readLine();
                // Skipped blank lines still advance m_number, so later lines keep their file
                // numbers in messages.
                if (m_number > m_file.m_headerLine && text.trimmed().isEmpty())
                    continue; // blank lines carry nothing
                m_line = m_file.parse(m_number, text);
                return;
            }
        }

    private:
        // The next line, ended by LF, CR LF or a lone CR.
        QByteArray readLine()
        {
            const QByteArray &text = m_file.m_text;
            qsizetype end = m_next;
            while (end < text.size() && text[end] != '\n' && text[end] != '\r')
                ++end;
            QByteArray line = text.mid(m_next, end - m_next);
            // A CR followed by LF is one ending. With "a\r\nb" the first line ends at 1, the LF at
            // 2 is skipped and "b" starts at 3; with "a\rb", "b" starts at 2.
            if (end < text.size() && text[end] == '\r' && end + 1 < text.size()
                && text[end + 1] == '\n')
                ++end;
            // When the last line has no ending, m_next becomes size + 1, which still counts as the
            // end.
            m_next = end + 1;
            ++m_number;
            return line;
        }

        const CsvFile &m_file;
        qsizetype m_next;
        int m_number;
        bool m_atEnd = false;
        CsvLine m_line;
    };

    // Calls `use` with each data line, after the header.
    template <typename Use> void forEachLine(Use use) const
    {
        // Constructing Lines reads the header and this advance steps past it, so `use` only sees
        // data lines.
        Lines lines(*this);
        if (!lines.atEnd())
            lines.advance();
        for (; !lines.atEnd(); lines.advance())
            use(lines.line());
    }

    // Static so that readFile can refuse a file before any CsvFile exists. The size shows in MB
    // with one decimal: 15728640 bytes gives 15.0.
    static QString tooLarge(qint64 size)
    {
        return QStringLiteral(
                   "el fitxer fa %1 MB, molt més que cap taula de barems (el màxim és %2 MB): "
                   "comproveu que és el fitxer correcte.")
            .arg(double(size) / (1024 * 1024), 0, 'f', 1)
            .arg(MaxNormsFileBytes / (1024 * 1024));
    }

    const QString &name() const { return m_name; }
    // What a message calls a line of this source ("línia", "fila").
    const QString &lineWord() const { return m_lineWord; }

    [[noreturn]] void fail(int line, const QString &rule) const
    {
        throw NormsError(m_name, line, rule, composeNormsMessage(m_name, m_lineWord, line, rule));
    }

    // Works from the comma count, so it also refuses a line whose fields were never split.
    void checkFieldCount(const CsvLine &line, int expected) const
    {
        if (line.count != expected)
            fail(line.number, QStringLiteral("la línia té %1 camps i n'hi calen %2.")
                                  .arg(line.count)
                                  .arg(expected));
    }

    // from_chars takes an optional minus but no plus or spaces, and the whole field must be used:
    // "12a" and "1.0" fail, as does a value beyond the range of int.
    int integer(const CsvLine &line, int column, const QString &columnName) const
    {
        const QByteArray &field = nonEmpty(line, column, columnName);
        int value = 0;
        const auto [end, error] = std::from_chars(field.constBegin(), field.constEnd(), value);
        if (error != std::errc() || end != field.constEnd())
            fail(line.number, QStringLiteral("«%1» no és un nombre enter (columna %2).")
                                  .arg(visible(field), columnName));
        return value;
    }

    // from_chars refuses a leading plus, so one is skipped by hand and "+3.5" reads as 3.5. It
    // also reads inf and nan, which isfinite turns away; exponent form such as 1e2 is accepted.
    double real(const CsvLine &line, int column, const QString &columnName) const
    {
        const QByteArray &field = nonEmpty(line, column, columnName);
        double value = 0;
        const char *first = field.constBegin();
        if (first != field.constEnd() && *first == '+')
            ++first;
        const auto [end, error] = std::from_chars(first, field.constEnd(), value);
        if (error != std::errc() || end != field.constEnd() || !std::isfinite(value))
            fail(line.number,
                 QStringLiteral(
                     "«%1» no és un nombre (columna %2); el separador decimal és el punt.")
                     .arg(visible(field), columnName));
        return value;
    }

    QString text(const CsvLine &line, int column, const QString &columnName) const
    {
        return QString::fromUtf8(nonEmpty(line, column, columnName));
    }

private:
    // Indexes `fields` with no bound check; the callers run checkFieldCount first, which ensures
    // the column exists.
    const QByteArray &nonEmpty(const CsvLine &line, int column, const QString &columnName) const
    {
        const QByteArray &field = line.fields[column];
        if (field.isEmpty())
            fail(line.number, QStringLiteral("la columna %1 és buida.").arg(columnName));
        return field;
    }

    // One line's fields. Per line, the text must be UTF-8 and hold no NUL.
    CsvLine parse(int number, const QByteArray &text) const
    {
        if (text.contains('\0'))
            fail(number, QStringLiteral(
                             "la línia conté un caràcter nul (el byte 0), que un fitxer de text no "
                             "pot tenir: potser el fitxer està malmès o no és un CSV."));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8(text);
        if (utf8.hasError())
            fail(number,
                 QStringLiteral(
                     "el text no és UTF-8 vàlid (potser el fitxer està desat en ISO-8859-1 o "
                     "Windows-1252). Deseu-lo com a text UTF-8 (per exemple «CSV UTF-8» al "
                     "full de càlcul)."));
        // A line with no comma has count 1, so an empty text holds one empty field.
        CsvLine parsed{number, int(text.count(',')) + 1, {}};
        // A line with more fields than the header is refused by its count
        // alone: it is never split into a crowd of pieces.
        if (parsed.count > m_columns)
            return parsed;
        // The split comes before quotes are looked at: a field is unquoted only when its whole
        // comma-free piece is wrapped in quotes, so "HM" with spaces around it becomes HM.
        for (QByteArray field : text.split(',')) {
            field = field.trimmed();
            if (field.size() >= 2 && field.startsWith('"') && field.endsWith('"'))
                field = field.mid(1, field.size() - 2).trimmed();
            parsed.fields << field;
        }
        return parsed;
    }

    // Uses its own Lines, which only reads the first line. The comparison is exact after trimming
    // and unquoting, so a header name in other case fails.
    void checkHeader(const QStringList &header) const
    {
        const Lines lines(*this);
        // No first line, or a first line holding nothing but spaces, counts as an empty file.
        if (lines.atEnd()
            || (lines.line().count == 1 && lines.line().fields.join().trimmed().isEmpty()))
            fail(m_headerLine,
                 QStringLiteral("el fitxer és buit; la primera línia ha de ser la capçalera %1.")
                     .arg(headerText(header)));
        const CsvLine &first = lines.line();
        // The count is tested first, so by the loop the fields are split and as many as the
        // header's names.
        if (first.count != header.size())
            fail(m_headerLine, QStringLiteral("la capçalera té %1 columnes i n'hi calen %2: %3.")
                                   .arg(first.count)
                                   .arg(header.size())
                                   .arg(headerText(header)));
        for (int i = 0; i < header.size(); ++i)
            if (QString::fromUtf8(first.fields[i]) != header[i])
                fail(m_headerLine,
                     QStringLiteral("la columna %1 de la capçalera és «%2» i hauria de ser «%3».")
                         .arg(i + 1)
                         .arg(visible(first.fields[i]), header[i]));
    }

    // Long headers show their first and last four names: the 99 Predictors columns show as
    // Edat,Tipus,Constant,Item01,…,Item93,RefPositiva,RefNegativa,ErrorPrediccio.
    static QString headerText(const QStringList &header)
    {
        if (header.size() <= 10)
            return header.join(u',');
        return header.mid(0, 4).join(u',') + QStringLiteral(",…,")
               + header.mid(header.size() - 4).join(u',');
    }

    QString m_name;
    QString m_lineWord;
    QByteArray m_text;
    qsizetype m_start = 0;
    int m_columns;
    int m_headerLine;
};

QString ageRule(bool population)
{
    return population ? QStringLiteral("3 a 16, o 999 per a tota la població")
                      : QStringLiteral("3 a 16; aquesta taula no té files de població");
}

// Centils and Gauss pass true and Predictors passes false, so only the first two may hold
// population rows (999).
int readAge(const CsvFile &file, const CsvLine &line, bool population)
{
    const int age = file.integer(line, 0, QStringLiteral("Edat"));
    if (population ? !isNormAge(age) : !isYearAge(age))
        file.fail(line.number, QStringLiteral("l'edat %1 no és cap edat de barem (%2).")
                                   .arg(age)
                                   .arg(ageRule(population)));
    return age;
}

int readScale(const CsvFile &file, const CsvLine &line)
{
    const QString code = file.text(line, 1, QStringLiteral("Escala"));
    const int index = scaleIndexOf(code.toStdString());
    // Index 0 is what scaleIndexOf returns for a code it does not know.
    if (index == 0)
        file.fail(
            line.number,
            QStringLiteral(
                "l'escala «%1» no existeix; les escales són TOTAL, HM, HS, HVP, HVC, PCF i PCG.")
                .arg(visible(code.toUtf8())));
    return index;
}

int readType(const CsvFile &file, const CsvLine &line)
{
    const QString code = file.text(line, 1, QStringLiteral("Tipus"));
    const int index = typeIndexOf(code.toStdString());
    if (index == 0)
        file.fail(
            line.number,
            QStringLiteral("el tipus «%1» no existeix; els tipus són INT, VIS, AUD, MOT i ALT.")
                .arg(visible(code.toUtf8())));
    return index;
}

// Fifteen significant digits print a centile such as 45.3 as 45.3 rather than as its long binary
// tail.
QString show(double value)
{
    return QString::number(value, 'g', 15);
}

QString scaleName(int index)
{
    return latin(scaleAt(index).code);
}
QString typeName(int index)
{
    return latin(typeAt(index).code);
}

// The rows of one age and scale, by direct score: every score from 0 to the
// scale's largest, centiles that never fall.
void checkCentilSeries(const CsvFile &file, const std::vector<CentilRow> &rows, int age,
                       const ScaleCode &scale, const std::map<int, std::size_t> &series)
{
    const QString key = QStringLiteral("l'edat %1 i l'escala %2").arg(age).arg(latin(scale.code));
    // Scores are in range and unique by now, so a short series has a gap: name the first.
    int expected = 0;
    for (const auto &[direct, row] : series) {
        if (direct != expected) {
            const QString where =
                expected == 0
                    ? QStringLiteral("la sèrie comença a %1").arg(direct)
                    : QStringLiteral("la sèrie salta de %1 a %2").arg(expected - 1).arg(direct);
            file.fail(rows[row].line, QStringLiteral("falta la puntuació directa %1 per a %2: %3.")
                                          .arg(expected)
                                          .arg(key, where));
        }
        ++expected;
    }
    if (expected != scale.largestDirect + 1)
        file.fail(
            rows[series.rbegin()->second].line,
            QStringLiteral(
                "falta la puntuació directa %1 per a %2: la sèrie acaba a %3 i ha d'arribar a %4.")
                .arg(expected)
                .arg(key)
                .arg(expected - 1)
                .arg(scale.largestDirect));

    // Equal neighbours pass; only a drop fails, and it is cited at the higher score's line.
    const CentilRow *previous = nullptr;
    for (const auto &[direct, row] : series) {
        const CentilRow &current = rows[row];
        if (previous && current.centil < previous->centil)
            file.fail(
                current.line,
                QStringLiteral("el centil %1 de la puntuació directa %2 és més baix que el de la "
                               "directa %3 (%4) per a %5; els centils no poden baixar quan la "
                               "directa creix.")
                    .arg(show(current.centil))
                    .arg(direct)
                    .arg(previous->directa)
                    .arg(show(previous->centil))
                    .arg(key));
        previous = &current;
    }
}

// Series hold places in `rows`, not pointers, because push_back can move the rows.
std::vector<CentilRow> parseCentils(const QByteArray &bytes, const NormsSource &source)
{
    const CsvFile file(source.centils, bytes, centilsColumns(), source.lineWord, source.headerLine);
    std::vector<CentilRow> rows;
    // (age, scale index) -> direct score -> place in `rows`
    std::map<std::pair<int, int>, std::map<int, std::size_t>> series;
    file.forEachLine([&](const CsvLine &line) {
        file.checkFieldCount(line, 4);
        const int age = readAge(file, line, true);
        const int scale = readScale(file, line);
        const int direct = file.integer(line, 2, QStringLiteral("Directa"));
        const double centil = file.real(line, 3, QStringLiteral("Centil"));
        const int largest = scaleAt(scale).largestDirect;
        if (direct < 0 || direct > largest)
            file.fail(line.number,
                      QStringLiteral(
                          "la puntuació directa %1 és fora de l'interval 0 a %2 de l'escala %3.")
                          .arg(direct)
                          .arg(largest)
                          .arg(scaleName(scale)));
        // The message echoes the field as written rather than the parsed number.
        if (centil < 0 || centil > 100)
            file.fail(line.number, QStringLiteral("el centil %1 és fora de l'interval 0 a 100.")
                                       .arg(QString::fromUtf8(line.fields[3])));
        auto &scores = series[{age, scale}];
        if (scores.count(direct))
            file.fail(line.number,
                      QStringLiteral(
                          "la puntuació directa %1 està repetida per a l'edat %2 i l'escala %3.")
                          .arg(direct)
                          .arg(age)
                          .arg(scaleName(scale)));
        // rows.size() before push_back is the place the new row is about to take.
        scores[direct] = rows.size();
        rows.push_back({age, scaleName(scale), direct, centil, line.number});
    });

    // Each key of NormAges by Scales must have a series; fail never returns, so `found` is never
    // end() when it is used.
    for (int age : NormAges) {
        for (const ScaleCode &scale : Scales) {
            const auto found = series.find({age, scale.index});
            if (found == series.end())
                file.fail(0, QStringLiteral("falten les files de l'edat %1 i l'escala %2.")
                                 .arg(age)
                                 .arg(latin(scale.code)));
            checkCentilSeries(file, rows, age, scale, found->second);
        }
    }
    return rows;
}

std::vector<GaussRow> parseGauss(const QByteArray &bytes, const NormsSource &source)
{
    const CsvFile file(source.gauss, bytes, gaussColumns(), source.lineWord, source.headerLine);
    std::vector<GaussRow> rows;
    std::map<std::pair<int, int>, int> seen; // (age, scale index) -> line
    file.forEachLine([&](const CsvLine &line) {
        file.checkFieldCount(line, 4);
        const int age = readAge(file, line, true);
        const int scale = readScale(file, line);
        const double mean = file.real(line, 2, QStringLiteral("Mitjana"));
        const double deviation = file.real(line, 3, QStringLiteral("Desvia"));
        // Written as !(deviation > 0) so that zero and negatives fail; NaN cannot arrive because
        // real refuses it.
        if (!(deviation > 0))
            file.fail(line.number, QStringLiteral("la desviació %1 ha de ser més gran que 0.")
                                       .arg(QString::fromUtf8(line.fields[3])));
        const auto [at, added] = seen.emplace(std::pair{age, scale}, line.number);
        if (!added)
            file.fail(line.number,
                      QStringLiteral(
                          "la fila de l'edat %1 i l'escala %2 està repetida (ja és a la %3 %4).")
                          .arg(age)
                          .arg(scaleName(scale), file.lineWord())
                          .arg(at->second));
        rows.push_back({age, scaleName(scale), mean, deviation, line.number});
    });
    for (int age : NormAges)
        for (const ScaleCode &scale : Scales)
            if (!seen.count({age, scale.index}))
                file.fail(0, QStringLiteral("falta la fila de l'edat %1 i l'escala %2.")
                                 .arg(age)
                                 .arg(latin(scale.code)));
    return rows;
}

std::vector<PredictorRow> parsePredictors(const QByteArray &bytes, const NormsSource &source)
{
    const QStringList &columns = predictorsColumns();
    const CsvFile file(source.predictors, bytes, columns, source.lineWord, source.headerLine);
    std::vector<PredictorRow> rows;
    std::map<std::pair<int, int>, int> seen; // (age, type index) -> line
    file.forEachLine([&](const CsvLine &line) {
        file.checkFieldCount(line, predictors::ColumnCount);
        PredictorRow row;
        row.line = line.number;
        row.edat = readAge(file, line, false);
        const int type = readType(file, line);
        row.tipus = typeName(type);
        // Each number is read under the header's own name for its ordinal, so a fault in item 7
        // names column Item07.
        auto number = [&](int ordinal) { return file.real(line, ordinal, columns[ordinal]); };
        row.constant = number(predictors::Constant);
        for (int item = 1; item <= ItemCount; ++item)
            row.items[std::size_t(item - 1)] = number(predictors::itemOrdinal(item));
        row.refPositiva = number(predictors::RefPositiva);
        row.refNegativa = number(predictors::RefNegativa);
        row.errorPrediccio = number(predictors::ErrorPrediccio);
        // The profile divides by these.
        if (row.refPositiva == 0)
            file.fail(line.number, QStringLiteral("RefPositiva no pot ser 0."));
        if (row.refNegativa == 0)
            file.fail(line.number, QStringLiteral("RefNegativa no pot ser 0."));
        const auto [at, added] = seen.emplace(std::pair{row.edat, type}, line.number);
        if (!added)
            file.fail(line.number,
                      QStringLiteral(
                          "la fila de l'edat %1 i el tipus %2 està repetida (ja és a la %3 %4).")
                          .arg(row.edat)
                          .arg(row.tipus, file.lineWord())
                          .arg(at->second));
        rows.push_back(std::move(row));
    });
    // Predictor rows are required only for the year ages FirstNormAge to LastNormAge, each with
    // every type; no population row is asked for.
    for (int age = FirstNormAge; age <= LastNormAge; ++age)
        for (const TypeCode &type : Types)
            if (!seen.count({age, type.index}))
                file.fail(0, QStringLiteral("falta la fila de l'edat %1 i el tipus %2.")
                                 .arg(age)
                                 .arg(latin(type.code)));
    return rows;
}

QByteArray readFile(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.exists())
        throw NormsError(
            name, 0,
            QStringLiteral("no es troba a la carpeta %1.").arg(QDir::toNativeSeparators(folder)));
    // A device, a pipe or a folder has no size to check and may never end.
    if (!QFileInfo(path).isFile())
        throw NormsError(name, 0, QStringLiteral("no és un fitxer normal."));
    // A file far larger than any norm table is refused before it is read.
    if (file.size() > MaxNormsFileBytes)
        throw NormsError(name, 0, CsvFile::tooLarge(file.size()));
    if (!file.open(QIODevice::ReadOnly))
        throw NormsError(name, 0, QStringLiteral("no es pot llegir: %1.").arg(file.errorString()));
    return file.readAll();
}

// `decimals` fixed decimals when that text reads back as the same number,
// else the shortest text that does; never in exponent form, whatever the
// locale.
QByteArray number(double value, int decimals)
{
    value += 0.0; // no "-0"
    char buffer[400];
    // The buffer holds the fixed form of any finite double, whose integer part has at most 309
    // digits, plus the few decimals asked for here.
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    double back = 0;
    std::from_chars(buffer, result.ptr, back);
    // If the fixed text loses digits, the shortest fixed text that reads back exactly is used:
    // 0.123456 at 4 decimals gives 0.1235, which differs, so 0.123456 is written; 45.3 at 1
    // decimal reads back equal and stays 45.3.
    if (back != value)
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QByteArray(buffer, int(result.ptr - buffer));
}

void appendLine(QByteArray &out, const QList<QByteArray> &fields)
{
    // Fields are joined as they are, with no quoting, and every line ends in LF.
    out += fields.join(',');
    out += '\n';
}

QByteArray headerLine(const QStringList &columns)
{
    return columns.join(u',').toUtf8() + '\n';
}

} // namespace

// Messages made this way call a line "línia"; the four-argument form takes another word, as
// CsvFile passes its source's word.
NormsError::NormsError(const QString &file, int line, const QString &rule)
    : NormsError(file, line, rule, composeNormsMessage(file, QStringLiteral("línia"), line, rule))
{
}

// what() returns the whole message, while file, line and rule are also kept apart.
NormsError::NormsError(const QString &file, int line, const QString &rule, const QString &message)
    : std::runtime_error(message.toStdString()), m_file(file), m_line(line), m_rule(rule),
      m_message(message)
{
}

NormTables parseNormsTables(const QByteArray &centils, const QByteArray &gauss,
                            const QByteArray &predictors, const NormsSource &source)
{
    // Tables are parsed in the order centils, gauss, predictors, so the first fault in that order
    // is the one reported; `illustrative` stays false here.
    NormTables tables;
    tables.centils = parseCentils(centils, source);
    tables.gauss = parseGauss(gauss, source);
    tables.predictors = parsePredictors(predictors, source);
    return tables;
}

NormTables parseNormsCsv(const QByteArray &centils, const QByteArray &gauss,
                         const QByteArray &predictors)
{
    return parseNormsTables(centils, gauss, predictors,
                            {CentilsFile, GaussFile, PredictorsFile, QStringLiteral("línia"), 1});
}

NormTables readNormsCsv(const QString &folder)
{
    // A missing file is named before any content is judged.
    const QByteArray centils = readFile(folder, CentilsFile);
    const QByteArray gauss = readFile(folder, GaussFile);
    const QByteArray predictors = readFile(folder, PredictorsFile);
    NormTables tables = parseNormsCsv(centils, gauss, predictors);
    // Only whether the mark file exists matters; its contents are not read.
    tables.illustrative = QFileInfo::exists(QDir(folder).filePath(IllustrativeMarkFile));
    return tables;
}

QByteArray centilsCsv(const NormTables &tables)
{
    // Rows are written in their stored order; centiles get 1 decimal, which number() widens when a
    // value needs more digits to read back the same.
    QByteArray out = headerLine(centilsColumns());
    for (const CentilRow &row : tables.centils)
        appendLine(out, {QByteArray::number(row.edat), row.escala.toUtf8(),
                         QByteArray::number(row.directa), number(row.centil, 1)});
    return out;
}

QByteArray gaussCsv(const NormTables &tables)
{
    // Means and deviations get 4 decimals, widened by number() where needed.
    QByteArray out = headerLine(gaussColumns());
    for (const GaussRow &row : tables.gauss)
        appendLine(out, {QByteArray::number(row.edat), row.escala.toUtf8(), number(row.mitjana, 4),
                         number(row.desvia, 4)});
    return out;
}

QByteArray predictorsCsv(const NormTables &tables)
{
    QByteArray out = headerLine(predictorsColumns());
    for (const PredictorRow &row : tables.predictors) {
        // Constant and coefficients get 4 decimals, the two references 2 and the prediction error
        // 1.
        QList<QByteArray> fields{QByteArray::number(row.edat), row.tipus.toUtf8(),
                                 number(row.constant, 4)};
        for (double coefficient : row.items)
            fields << (coefficient == 0 ? QByteArrayLiteral("0")
                                        : number(coefficient, 4)); // items left out stand out
        fields << number(row.refPositiva, 2) << number(row.refNegativa, 2)
               << number(row.errorPrediccio, 1);
        appendLine(out, fields);
    }
    return out;
}

void writeNormsCsv(const NormTables &tables, const QString &folder)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw std::runtime_error(
            QStringLiteral("No es pot crear la carpeta %1.").arg(folder).toStdString());
    std::vector<std::pair<QString, QByteArray>> files = {
        {CentilsFile, centilsCsv(tables)},
        {GaussFile, gaussCsv(tables)},
        {PredictorsFile, predictorsCsv(tables)},
    };
    // The mark file is written only for illustrative tables, so readNormsCsv on this folder finds
    // the mark again.
    if (tables.illustrative)
        files.emplace_back(IllustrativeMarkFile, illustrativeMarkText().toUtf8() + '\n');
    for (const auto &[name, bytes] : files) {
        const QString path = QDir(folder).filePath(name);
        // Each file is written on its own; the reason from writeFileDurably becomes part of the
        // exception text.
        if (QString why; !writeFileDurably(path, bytes, &why, NormsFileMode))
            throw std::runtime_error(
                QStringLiteral("No es pot escriure %1: %2.").arg(path, why).toStdString());
    }
}

} // namespace tavex::norms
