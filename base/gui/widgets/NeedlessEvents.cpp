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

bool hidesWithItsParent(const QAccessibleEvent *event)
{
    // A widget stops being visible before its children are hidden: a
    // child's hide with its parent no longer visible is part of the
    // parent's, whose event follows. (A child shown with its parent cannot
    // be told from one shown alone: the parent is visible in both cases.)
    const QWidget *parent = parentOf(event);
    return event->type() == QAccessible::ObjectHide && parent && !parent->isWindow()
           && !parent->isVisible();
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
