#include "base/gui/AccessiblePanel.h"

#include <QWidget>

namespace tavex {

// A panel is known by its class name and says whether it is covered through
// its property "covered" (Panel.h), which keeps the two files apart.
QAccessible::State AccessiblePanel::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    if (widget()->property("covered").toBool()) {
        s.invisible = true;
        s.offscreen = true;
    }
    return s;
}

namespace {

QAccessibleInterface *panelInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("tavex::Panel") && object && object->isWidgetType())
        return new AccessiblePanel(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void installAccessiblePanels()
{
    static const bool installed = [] {
        QAccessible::installFactory(panelInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tavex
