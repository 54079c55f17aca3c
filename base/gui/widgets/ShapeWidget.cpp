/*
 * Paints a rectangle or rounded rectangle over its own area, with an optional fill and outline. It
 * takes neither mouse input nor focus. The first shape made installs an accessibility factory that
 * reports every shape as invisible to assistive technology.
 */
#include "base/gui/widgets/ShapeWidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <algorithm>

namespace tavex {
namespace {

class AccessibleShape : public QAccessibleWidget {
public:
    explicit AccessibleShape(QWidget *shape) : QAccessibleWidget(shape) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Only the invisible flag is added; the rest of the state is the widget's own.
        s.invisible = true;
        return s;
    }
};

QAccessibleInterface *shapeInterface(const QString &className, QObject *object)
{
    // Only objects named tavex::ShapeWidget get this interface; null leaves every other object to
    // the other factories.
    if (className == QLatin1String("tavex::ShapeWidget") && object && object->isWidgetType())
        return new AccessibleShape(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

ShapeWidget::ShapeWidget(Form form, QWidget *parent) : QWidget(parent), m_form(form)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(shapeInterface);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

ShapeWidget *ShapeWidget::frame(const QColor &border, QWidget *parent)
{
    auto *shape = new ShapeWidget(Rectangle, parent);
    // With the fill invalid, paintEvent sets no brush and only the border is drawn.
    shape->setFillColour(QColor());
    shape->setBorderColour(border);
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
    // Antialiasing is on only for the rounded form, whose curves need it; straight edges are drawn
    // without it.
    painter.setRenderHint(QPainter::Antialiasing, m_form == RoundedRectangle);
    // With the border hidden there is no pen, so a filled shape shows only its fill.
    painter.setPen(m_borderVisible ? QPen(m_border, 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill.isValid() ? QBrush(m_fill) : QBrush(Qt::NoBrush));
    // The outline lies inside the widget's box.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_form == RoundedRectangle) {
        // The radius is a quarter of the shorter side: a 100 by 40 widget gives a 99 by 39 box and
        // a radius of 9.75.
        const qreal radius = std::min(box.width(), box.height()) / 4.0;
        painter.drawRoundedRect(box, radius, radius);
    } else {
        painter.drawRect(box);
    }
}

} // namespace tavex
