#pragma once

#include <functional>

class QWidget;

namespace tavex {

class CommandColumn;

// What the main window's keys do; the window says how.
struct WindowKeyActions {
    std::function<void(int direction)> stepTab;
    std::function<void()> escape;
    std::function<void()> help;
};

// The window's keys: Ctrl+Tab and Ctrl+PageDown step through the tabs,
// Ctrl+Shift+Tab and Ctrl+PageUp step back, a key for each of some
// commands (shown on its button), Esc and F1.
void installWindowKeys(QWidget &window, CommandColumn &commands, const WindowKeyActions &actions);

} // namespace tavex
