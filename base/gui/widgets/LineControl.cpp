/*
 * A widget sizes itself to the box of its two end points, grown by the line width. It paints the
 * line moved into its own coordinates.
 */
#include "base/gui/widgets/LineControl.h"

#include <QPainter>
#include <algorithm>

namespace tavex {

LineControl::LineControl(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void LineControl::setEnds(const QPoint &from, const QPoint &to)
{
    m_from = from;
    m_to = to;
    // The width as margin keeps a thick pen inside: ends (10,10) and (50,10) with width 3 give
    // geometry from (7,7) to (53,13).
    const int margin = m_width;
    const QRect box = QRect(from, to).normalized().adjusted(-margin, -margin, margin, margin);
    setGeometry(box);
    update();
}

void LineControl::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void LineControl::setLineWidth(int pixels)
{
    // Widths below one become one; setEnds runs again so the margin follows.
    m_width = std::max(1, pixels);
    setEnds(m_from, m_to);
}

void LineControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(m_colour, m_width));
    // Ends are in parent pixels, so the widget's position is taken off.
    const QPoint origin = pos();
    painter.drawLine(m_from - origin, m_to - origin);
}

} // namespace tavex
