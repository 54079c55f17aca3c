#include "base/gui/widgets/ShapeWidget.h"

#include <QPainter>
#include <algorithm>

namespace tavex {

ShapeWidget::ShapeWidget(Form form, QWidget *parent) : QWidget(parent), m_form(form)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

ShapeWidget *ShapeWidget::frame(const QColor &border, const QString &accessibleName,
                                QWidget *parent)
{
    auto *shape = new ShapeWidget(Rectangle, parent);
    shape->setFillColour(QColor());
    shape->setBorderColour(border);
    shape->setAccessibleName(accessibleName);
    return shape;
}

void ShapeWidget::setFillColour(const QColor &colour)
{
    m_fill = colour;
    update();
}

void ShapeWidget::setBorderColour(const QColor &colour)
{
    m_border = colour;
    update();
}

void ShapeWidget::setBorderVisible(bool visible)
{
    m_borderVisible = visible;
    update();
}

void ShapeWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, m_form == RoundedRectangle);
    painter.setPen(m_borderVisible ? QPen(m_border, 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill.isValid() ? QBrush(m_fill) : QBrush(Qt::NoBrush));
    // The outline lies inside the widget's box.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_form == RoundedRectangle) {
        const qreal radius = std::min(box.width(), box.height()) / 4.0;
        painter.drawRoundedRect(box, radius, radius);
    } else {
        painter.drawRect(box);
    }
}

} // namespace tavex
