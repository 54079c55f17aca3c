#pragma once

#include <QString>
#include <optional>

namespace tavex {

// Asks `prompt` on the controlling terminal (on Windows the console) without echo and returns the
// line typed. Nothing when there is no terminal or the input ended; then
// hasTerminal() tells which. The caller wipes the key after use.
std::optional<QString> askHiddenOnTerminal(const char *prompt);

// Whether a terminal was found by the last question.
bool hasTerminal();

// Puts the terminal's echo back if a question is under way; safe to call
// from a signal handler, so that an interrupted question leaves the
// terminal usable.
void restoreTerminalEcho();

} // namespace tavex
