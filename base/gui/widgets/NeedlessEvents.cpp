#include "base/gui/widgets/NeedlessEvents.h"

#include <QAbstractItemView>
#include <QAccessible>

namespace tavex {
namespace {

const QWidget *parentOf(const QAccessibleEvent *event)
{
    const QObject *object = event->object();
    if (!object || !object->isWidgetType())
        return nullptr;
    return static_cast<const QWidget *>(object)->parentWidget();
}

} // namespace

bool isAboutItemViewPart(const QAccessibleEvent *event)
{
    return qobject_cast<const QAbstractItemView *>(parentOf(event)) != nullptr;
}

bool showsOrHidesWithItsParent(const QAccessibleEvent *event)
{
    if (event->type() != QAccessible::ObjectShow && event->type() != QAccessible::ObjectHide)
        return false;
    // A widget is mapped once it and all it holds have been shown, and no
    // longer as soon as it starts hiding: a parent not mapped is showing
    // or hiding its children along with itself, and says so afterwards.
    const QWidget *parent = parentOf(event);
    return parent && !parent->isWindow() && !parent->testAttribute(Qt::WA_Mapped);
}

bool repeatsWhatWasTold(QAccessibleEvent *event)
{
    const char *told = nullptr;
    QAccessible::Text text = QAccessible::Name;
    if (event->type() == QAccessible::NameChanged) {
        told = "tavexToldName";
    } else if (event->type() == QAccessible::DescriptionChanged) {
        told = "tavexToldDescription";
        text = QAccessible::Description;
    }
    QObject *object = event->object();
    QAccessibleInterface *node = told && object ? event->accessibleInterface() : nullptr;
    if (!node)
        return false;
    const QString now = node->text(text);
    const QVariant before = object->property(told);
    if (before.isValid() && before.toString() == now)
        return true;
    object->setProperty(told, now);
    return false;
}

} // namespace tavex
