#include "base/gui/widgets/UnfocusedTextQuiet.h"

#include <QWidget>

namespace tavex {
namespace {

QAccessible::UpdateHandler sink = nullptr;

bool isUnfocusedText(const QAccessibleEvent *event)
{
    switch (event->type()) {
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated: break;
    default: return false;
    }
    const QObject *object = event->object();
    return object && object->isWidgetType() && !static_cast<const QWidget *>(object)->hasFocus();
}

void filter(QAccessibleEvent *event)
{
    if (isUnfocusedText(event))
        return;
    if (sink) {
        sink(event);
        return;
    }
    // Qt hands an event to the platform's bridge only when no handler is
    // installed: step aside for this one.
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

} // namespace

void installUnfocusedTextQuiet()
{
    static const bool installed = [] {
        QAccessible::installUpdateHandler(filter);
        return true;
    }();
    Q_UNUSED(installed);
}

void setAccessibleEventSink(QAccessible::UpdateHandler handler)
{
    sink = handler;
}

} // namespace tavex
