#include "base/gui/AccessiblePanel.h"

#include "base/gui/Panel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tavex {
namespace {

class AccessiblePanel : public QAccessibleWidget {
public:
    explicit AccessiblePanel(Panel *panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (static_cast<const Panel *>(widget())->isCovered()) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }
};

QAccessibleInterface *panelInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(Panel::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new AccessiblePanel(static_cast<Panel *>(object));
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
