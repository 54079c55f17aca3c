#include "casestore/CaseName.h"

#include <QTextBoundaryFinder>

namespace tavex {
namespace {

bool isDropped(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:       // C0 and C1 controls: tab, line feed, NUL, escape...
    case QChar::Other_Format:        // direction marks and overrides, zero-width characters, BOM
    case QChar::Other_Surrogate:     // half of a pair that lost its other half
    case QChar::Separator_Line:      // U+2028
    case QChar::Separator_Paragraph: // U+2029
        return true;
    default: return false;
    }
}

QString withoutControls(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        if (!isDropped(c))
            kept += QStringView(text).mid(i, width);
        i += width;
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
