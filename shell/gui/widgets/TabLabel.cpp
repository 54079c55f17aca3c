/*
 * A bold Arial caption that behaves as a tab: while enabled it emits clicked for a left press
 * followed by a release inside it, and hovered on every mouse move, tracked even with no button
 * held.
 */
#include "shell/gui/widgets/TabLabel.h"

#include <QMouseEvent>

namespace tavex {

TabLabel::TabLabel(const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(false);
    setMouseTracking(true); // moves without a button pressed
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    setFont(font);
    setAccessibleName(caption);
    setTextColour(Qt::black);
}

void TabLabel::setTextColour(const QColor &colour)
{
    m_textColour = colour;
    // Only the enabled looks: a disabled tab keeps the style's grey.
    QPalette pal = palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, colour);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    setPalette(pal);
}

void TabLabel::mousePressEvent(QMouseEvent *event)
{
    // A press counts only when enabled and made with the left button.
    m_pressed = isEnabled() && event->button() == Qt::LeftButton;
    event->accept();
}

void TabLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    // Cleared in every case so a later stray release cannot click.
    m_pressed = false;
    event->accept();
    // Enabled is checked again, since the tab may have been disabled between press and release.
    if (click && isEnabled())
        emit clicked();
}

void TabLabel::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (isEnabled())
        emit hovered();
}

} // namespace tavex
