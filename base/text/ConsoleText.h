#pragma once

#include <QString>
#include <cstdio>

namespace tavex {

// Writes `text` to `stream` (stdout or stderr) as UTF-8: the same bytes under
// any locale, for a pipe, a file or a terminal. A Windows console takes the
// characters themselves instead, as it would show UTF-8 bytes garbled.
// Control characters but the line break are written escaped
// (withControlsEscaped), so that no value can steer the terminal or end
// the text early.
void writeConsoleText(std::FILE *stream, const QString &text);

// `text` with every character that would act on a terminal instead of
// being shown written out as an escape: the control characters (C0, DEL and
// C1: "\x1B" for ESC, "\x00" for NUL), the marks that reorder text
// (U+202A to U+202E, U+2066 to U+2069: "\u202E") and halves of UTF-16
// pairs left alone ("\uD83D"). A line break stays one when `keepLineBreaks`.
// For case data on a terminal, in a report or a message.
QString withControlsEscaped(const QString &text, bool keepLineBreaks = false);

// The same with a newline after `text`.
void writeConsoleLine(std::FILE *stream, const QString &text);

// A file's path as an argument of a command the user is told to type: whole,
// so that it works from any folder, and quoted when it holds anything the
// system's shell would take apart.
QString commandLineArgument(const QString &path);

// A Windows program with windows is given no console: its text goes to the
// console of the command that started it, when there is one. Output the
// starter redirected (a pipe, a file) is kept as it is. Nothing on Linux.
void useStartingConsole();

} // namespace tavex
