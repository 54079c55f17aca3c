#pragma once

#include <QString>

namespace tavex {

// The most characters a stored name keeps.
inline constexpr int NameLength = 50;

// The name as it is stored: a tab or line break, or a run of them, becomes
// one space between words (it separated them), and goes at either end; other control and format characters (NUL,
// escape, direction overrides and the like, which come in with pasted text
// and only garble lists and printouts) are dropped, except the zero-width
// joiner and non-joiner inside a word, which belong to its spelling; then the
// name is cut to its first NameLength characters. Characters are counted as
// Unicode code points, and the cut never falls inside one: not inside a
// surrogate pair, nor between a letter and the marks that go with it.
QString storedName(const QString &typed);

} // namespace tavex
