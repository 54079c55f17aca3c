#include "reports/AnswersExport.h"

#include "base/files/DurableFile.h"
#include "base/files/PrivateFiles.h"

#include <QDir>
#include <optional>

namespace tavex::reports {
namespace {

// Windows-1252 bytes 0x80 to 0x9F and the characters they stand for; the
// five holes of the set hold 0.
constexpr char16_t HighHalf[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte of `c` in Windows-1252, or 0 when the set has no such character
// (NUL included: no line of the file may hold one).
char windows1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (HighHalf[i] == c)
            return char(0x80 + i);
    return 0;
}

// Letters and signs with no decomposition into the set, and the plain
// letters that stand for them. Everything else outside the set that does
// not decompose becomes "?".
struct Spelling {
    char32_t c;
    const char *ascii;
};
constexpr Spelling Spellings[] = {
    {0x0110, "D"},  {0x0111, "d"}, {0x0126, "H"}, {0x0127, "h"}, {0x0131, "i"}, {0x0141, "L"},
    {0x0142, "l"},  {0x014A, "N"}, {0x014B, "n"}, {0x0166, "T"}, {0x0167, "t"}, {0x0180, "b"},
    {0x0181, "B"},  {0x018F, "E"}, {0x0259, "e"}, {0x01B5, "Z"}, {0x01B6, "z"}, {0x0237, "j"},
    {0x1E9E, "SS"}, {0x02BC, "'"}, {0x02B9, "'"}, {0x02BB, "'"}, {0x2032, "'"}, {0x2033, "\""},
    {0x2010, "-"},  {0x2012, "-"}, {0x2015, "-"}, {0x2212, "-"}, {0x2043, "-"}, {0x201B, "'"},
    {0x201F, "\""},
};

// `c` written with characters of the set: itself, or its compatibility
// decomposition without the accents it carries, letter by letter. Nothing
// when any part of it has no such spelling; an accent alone spells as no
// character at all.
std::optional<QByteArray> spelled(char32_t c, bool decompose = true)
{
    if (const char byte = windows1252Byte(c))
        return QByteArray(1, byte);
    for (const Spelling &s : Spellings)
        if (s.c == c)
            return QByteArray(s.ascii);
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return QByteArray(); // the accent goes, the letter stays
    default: break;
    }
    if (!decompose)
        return std::nullopt;
    const QString parts = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    QByteArray bytes;
    for (const char32_t part : parts.toUcs4()) {
        const std::optional<QByteArray> piece = part == c ? std::nullopt : spelled(part, false);
        if (!piece)
            return std::nullopt;
        bytes += *piece;
    }
    return bytes;
}

} // namespace

QString exportHeaderLine()
{
    return QStringLiteral("TAVEX anàlisi. Versió 1.3 - 2005");
}

QString caseFileStem(const QString &eap, qint64 referencia)
{
    QString team = eap;
    for (QChar &c : team)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    if (team == QStringLiteral(".") || team == QStringLiteral(".."))
        team.fill(u'_');
    const QString number = QString::number(referencia).rightJustified(5, u'0');
    return team + u'-' + number;
}

QString exportFileName(const QString &eap, qint64 referencia)
{
    return caseFileStem(eap, referencia) + QStringLiteral(".xp");
}

QByteArray toWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Composed first, so that a letter typed with a separate accent finds
    // its accented letter in the set.
    for (const char32_t c : text.normalized(QString::NormalizationForm_C).toUcs4())
        bytes += spelled(c).value_or(QByteArrayLiteral("?"));
    return bytes;
}

QByteArray exportFileBytes(const AnswersExport &entries)
{
    const QString age = entries.edat < 0 ? QString::number(entries.edat) + u' '
                                         : u' ' + QString::number(entries.edat) + u' ';
    QStringList lines{exportHeaderLine(), entries.nom, entries.eap, entries.anyNaixement, age};
    for (const QString &answer : entries.answers)
        lines << answer;
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += toWindows1252(line) + "\r\n";
    return bytes;
}

ExportOutcome writeAnswersExport(const QString &folder, const AnswersExport &entries)
{
    ExportOutcome outcome;
    const QString cleanFolder = QDir::cleanPath(folder);
    outcome.path = QDir(cleanFolder).filePath(exportFileName(entries.eap, entries.referencia));
    QString why;
    if (!makePrivateFolder(cleanFolder, &why)) {
        outcome.error = QStringLiteral("No s'ha pogut crear la carpeta «%1»: %2")
                            .arg(QDir::toNativeSeparators(cleanFolder), why);
        return outcome;
    }
    if (!writeFileDurably(outcome.path, exportFileBytes(entries), &why)) {
        outcome.error = QStringLiteral("No s'ha pogut escriure l'arxiu «%1»: %2")
                            .arg(QDir::toNativeSeparators(outcome.path), why);
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

QString exportDoneTitle()
{
    return QStringLiteral("Exportació finalitzada");
}

QString exportDoneMessage(const QString &nom, const QString &path)
{
    return QStringLiteral("Les respostes de ") + nom
           + QStringLiteral(" s'han exportat a l'arxiu:\n") + QDir::toNativeSeparators(path);
}

} // namespace tavex::reports
