#pragma once

#include <QKeyEvent>
#include <QKeySequence>

namespace tavex {

// Whether a key types text into a line: printable text not taken by one of
// the line's own commands (paste, copy, undo, select all...), whatever text
// the event carries. Control characters and movements type nothing.
inline bool typesText(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    for (int k = QKeySequence::HelpContents; k <= QKeySequence::Cancel; ++k)
        if (event->matches(QKeySequence::StandardKey(k)))
            return false;
    return true;
}

} // namespace tavex
