/*
 * Makes a checkable QPushButton whose checked state is drawn sunken and darker, and emits
 * leftPressed on a left mouse press before the button's own press handling runs.
 */
#include "forms/panels/PushCheckBox.h"

#include <QMouseEvent>

namespace tavex {

PushCheckBox::PushCheckBox(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setCheckable(true);
    setAccessibleName(caption);
    // Up: a light face; down (ticked): a darker, sunken one.
    setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(224, 224, 224); color: black;"
                                 " border: 2px outset rgb(240, 240, 240); }"
                                 "QPushButton:checked { background-color: rgb(160, 160, 160);"
                                 " border: 2px inset rgb(128, 128, 128); }"
                                 "QPushButton:focus { outline: 1px dotted black; }"
                                 "QPushButton:disabled { color: rgb(128, 128, 128); }"));
}

void PushCheckBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit leftPressed();
    // The base handler runs after the signal, so receivers act while the box still holds its state
    // from before this click.
    QPushButton::mousePressEvent(event);
}

} // namespace tavex
