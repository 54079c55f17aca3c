#pragma once

#include <QString>
#include <optional>

namespace tavex {

// Asks `prompt` on the controlling terminal (on Windows the console) without echo and returns the
// line typed. Nothing when there is no terminal or the input ended; then
// hasTerminal() tells which. The caller wipes the key after use. While it
// asks, an interrupt, a quit (Ctrl+\), a termination, a hang-up or a stop
// (Ctrl+Z) first puts the terminal's echo back, then does what it does by
// default; after a stop the question goes on without echo. A signal the
// program ignores stays ignored, and its own handlers come back after.
std::optional<QString> askHiddenOnTerminal(const char *prompt);

// Whether a terminal was found by the last question.
bool hasTerminal();

// Puts the terminal's echo back if a question is under way; safe to call
// from a signal handler, so that an interrupted question leaves the
// terminal usable.
void restoreTerminalEcho();

} // namespace tavex
