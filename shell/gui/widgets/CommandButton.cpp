/*
 * Gives command buttons their green look and lets a plain Return or Enter press click them;
 * setShortcutText advertises the button's keys in its tooltip and its accessible description.
 */
#include "shell/gui/widgets/CommandButton.h"

#include "shell/gui/widgets/PlainKey.h"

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
    // The tooltip takes the caption as it is now; a later caption change leaves the old caption in
    // it.
    setToolTip(QStringLiteral("%1 (%2)").arg(text(), keys));
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Auto-repeats are ignored, so a held key clicks once; other keys, and Enter presses that
    // isPlainKey rejects, go to QPushButton's own handling.
    if (enter && !event->isAutoRepeat() && isPlainKey(event)) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace tavex
