#include "base/gui/widgets/TextBoundaries.h"

#include <algorithm>

namespace tavex {
namespace {

bool isWordCharacter(QChar c)
{
    // The middle dot joins "l·l" into one word; a low surrogate goes with its
    // high one, which decides.
    return c.isLetterOrNumber() || c.isMark() || c == QChar(0x00B7) || c.isSurrogate();
}

bool endsSentence(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?' || c == u'…';
}

// Whether an item of the kind `boundary` starts at `i` (0 < i < length).
bool startsItem(const QString &text, int i, QAccessible::TextBoundaryType boundary)
{
    const QChar before = text.at(i - 1);
    const QChar here = text.at(i);
    switch (boundary) {
    case QAccessible::CharBoundary: return !(before.isHighSurrogate() && here.isLowSurrogate());
    case QAccessible::WordBoundary:
        if (before.isHighSurrogate() && here.isLowSurrogate())
            return false;
        return isWordCharacter(before) != isWordCharacter(here);
    case QAccessible::SentenceBoundary: {
        // After a full stop (or ! ? …) and the spaces that follow it.
        if (!before.isSpace() || here.isSpace())
            return false;
        int last = i - 1;
        while (last > 0 && text.at(last).isSpace())
            --last;
        return endsSentence(text.at(last));
    }
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary: return before == u'\n';
    case QAccessible::NoBoundary: return false;
    }
    return false;
}

} // namespace

TextSpan textSpanAt(const QString &text, int offset, QAccessible::TextBoundaryType boundary)
{
    const int length = int(text.size());
    if (length == 0)
        return {};
    offset = std::clamp(offset, 0, length);
    if (boundary == QAccessible::CharBoundary && offset == length)
        return {length, length};
    // The end of the text belongs to the last item.
    const int inside = std::min(offset, length - 1);
    int start = inside;
    while (start > 0 && !startsItem(text, start, boundary))
        --start;
    int end = inside + 1;
    while (end < length && !startsItem(text, end, boundary))
        ++end;
    return {start, end};
}

TextSpan textSpanBefore(const QString &text, int offset, QAccessible::TextBoundaryType boundary)
{
    const TextSpan at = textSpanAt(text, offset, boundary);
    if (at.start == 0)
        return {0, 0};
    return textSpanAt(text, at.start - 1, boundary);
}

TextSpan textSpanAfter(const QString &text, int offset, QAccessible::TextBoundaryType boundary)
{
    const int length = int(text.size());
    const TextSpan at = textSpanAt(text, offset, boundary);
    if (at.end >= length)
        return {length, length};
    return textSpanAt(text, at.end, boundary);
}

QString textOfSpan(const QString &text, TextSpan span, int *startOffset, int *endOffset)
{
    *startOffset = span.start;
    *endOffset = span.end;
    return text.mid(span.start, span.end - span.start);
}

} // namespace tavex
