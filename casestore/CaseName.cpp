#include "casestore/CaseName.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace tavex {
namespace {

// A tab or a line break: it separated words where it was typed or pasted.
bool isBreak(char32_t c)
{
    switch (c) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x85:   // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default: return false;
    }
}

// The zero-width joiner and non-joiner shape the letters on either side of
// them (emoji sequences, Persian and Indic spellings): inside a word they
// are part of its spelling.
bool isJoinControl(char32_t c)
{
    return c == 0x200C || c == 0x200D;
}

bool isDropped(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:   // C0 and C1 controls: NUL, escape...
    case QChar::Other_Format:    // direction marks and overrides, zero-width characters, BOM
    case QChar::Other_Surrogate: // half of a pair that lost its other half
        return true;
    default: return false;
    }
}

struct CodePoint {
    char32_t c;
    qsizetype at;
    qsizetype width;
};

QList<CodePoint> codePointsOf(const QString &text)
{
    QList<CodePoint> points;
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        points.push_back({c, i, width});
        i += width;
    }
    return points;
}

// A character that a joiner may stand between: neither a space nor
// anything this cleaning drops.
bool joins(char32_t c)
{
    return !isBreak(c) && !isDropped(c) && !QChar::isSpace(c);
}

QString withoutControls(const QString &text)
{
    const QList<CodePoint> points = codePointsOf(text);
    QString kept;
    kept.reserve(text.size());
    bool wordBreak = false; // a run of tabs and line breaks since the last kept character
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points[i].c;
        if (isBreak(c)) {
            wordBreak = true;
            continue;
        }
        bool keep = !isDropped(c);
        if (isJoinControl(c))
            keep = i > 0 && i + 1 < points.size() && joins(points[i - 1].c)
                   && (joins(points[i + 1].c) || isJoinControl(points[i + 1].c));
        if (!keep)
            continue;
        // The run becomes one space between words; none at either end.
        if (wordBreak && !kept.isEmpty() && !kept.back().isSpace() && !QChar::isSpace(c))
            kept += u' ';
        wordBreak = false;
        kept += QStringView(text).mid(points[i].at, points[i].width);
    }
    return kept;
}

qsizetype codePoints(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++count;
    return count;
}

} // namespace

QString storedName(const QString &typed)
{
    const QString name = withoutControls(typed);
    if (codePoints(name) <= NameLength)
        return name;
    // Whole user-perceived characters, as many as fit in NameLength code points.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype end = 0;
    qsizetype counted = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        counted += codePoints(QStringView(name).mid(end, next - end));
        if (counted > NameLength)
            break;
        end = next;
    }
    return name.left(end);
}

} // namespace tavex
