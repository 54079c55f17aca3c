#pragma once

#include <QKeyEvent>

namespace tavex {

// A key pressed without Ctrl, Alt, Shift or Meta (the keypad's own flag
// aside): Return on the keypad is Return.
inline bool isPlainKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers held =
        event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    return held == Qt::KeyboardModifiers();
}

} // namespace tavex
