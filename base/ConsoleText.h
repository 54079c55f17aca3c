#pragma once

#include <QString>
#include <cstdio>

namespace tavex {

// Writes `text` to `stream` (stdout or stderr) as UTF-8: the same bytes under
// any locale, for a pipe, a file or a terminal. A Windows console takes the
// characters themselves instead, as it would show UTF-8 bytes garbled.
void writeConsoleText(std::FILE *stream, const QString &text);

// The same with a newline after `text`.
void writeConsoleLine(std::FILE *stream, const QString &text);

} // namespace tavex
