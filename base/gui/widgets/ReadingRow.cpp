#include "base/gui/widgets/ReadingRow.h"

#include <QPainter>

namespace tavex {

ReadingRow::ReadingRow(const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(caption);
}

void ReadingRow::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace tavex
