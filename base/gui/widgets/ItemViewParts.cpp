/*
 * A widget counts when its parent widget is an item view; a null object or a non-widget never
 * does.
 */
#include "base/gui/widgets/ItemViewParts.h"

#include <QAbstractItemView>

namespace tavex {

bool isItemViewPart(const QObject *object)
{
    if (!object || !object->isWidgetType())
        return false;
    const QWidget *parent = static_cast<const QWidget *>(object)->parentWidget();
    return qobject_cast<const QAbstractItemView *>(parent) != nullptr;
}

} // namespace tavex
