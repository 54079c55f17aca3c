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

// A file's path as an argument of a command the user is told to type: whole,
// so that it works from any folder, and quoted when it holds anything the
// system's shell would take apart.
QString commandLineArgument(const QString &path);

// A Windows program with windows is given no console: its text goes to the
// console of the command that started it, when there is one. Output the
// starter redirected (a pipe, a file) is kept as it is. Nothing on Linux.
void useStartingConsole();

} // namespace tavex
