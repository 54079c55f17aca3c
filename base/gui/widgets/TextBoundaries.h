#pragma once

#include <QAccessible>
#include <QString>

namespace tavex {

// A piece of a text as [start, end), offsets in UTF-16 code units.
struct TextSpan {
    int start = 0;
    int end = 0;
    bool operator==(const TextSpan &) const = default;
};

// The character, word, sentence or line of `text` at, before or after
// `offset`, for assistive technology. A word is a run of letters and digits
// (accents and the middle dot of "l·l" included); the runs between words are
// items too. Offsets out of the text are clamped into it, the end of the text
// belongs to the last item, and nothing before the first or after the last
// item is an empty span at that edge. Every answer is a plain scan over the
// text, so no text or offset can make it loop.
TextSpan textSpanAt(const QString &text, int offset, QAccessible::TextBoundaryType boundary);
TextSpan textSpanBefore(const QString &text, int offset, QAccessible::TextBoundaryType boundary);
TextSpan textSpanAfter(const QString &text, int offset, QAccessible::TextBoundaryType boundary);

// The text of `span`, with its offsets written where a text interface
// answers them.
QString textOfSpan(const QString &text, TextSpan span, int *startOffset, int *endOffset);

} // namespace tavex
