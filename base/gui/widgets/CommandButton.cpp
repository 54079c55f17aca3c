#include "base/gui/widgets/CommandButton.h"

namespace tavex {

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    // The style sheet gives the colour only; the font stays the widget's
    // own, so the layout pass can scale it.
    setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(0, 255, 0); color: black;"
                                 " border: 1px solid rgb(0, 96, 0); padding: 0px; }"
                                 "QPushButton:pressed { background-color: rgb(0, 192, 0); }"
                                 "QPushButton:focus { border: 2px solid black; }"));
    setFont(QFont(QStringLiteral("Arial")));
    setAccessibleName(caption);
}

void CommandButton::setShortcutText(const QString &keys)
{
    setAccessibleDescription(QStringLiteral("Drecera de teclat: %1").arg(keys));
    setToolTip(QStringLiteral("%1 (%2)").arg(text(), keys));
}

} // namespace tavex
