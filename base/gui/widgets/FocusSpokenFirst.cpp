/*
 * An application-wide event filter watches every line edit gaining focus while assistive
 * technology is active. For each one it sends a focus event first and reports the box to
 * focusToldEarly.
 */
#include "base/gui/widgets/FocusSpokenFirst.h"

#include "base/gui/widgets/UnfocusedTextQuiet.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>

namespace tavex {
namespace {

class FocusFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The box already has the focus here; its own handling comes after.
        if (event->type() == QEvent::FocusIn && qobject_cast<QLineEdit *>(watched)
            && QAccessible::isActive()) {
            QAccessibleEvent focus(watched, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
            focusToldEarly(watched);
        }
        // Never consumes the event, so the box still handles its focus as usual.
        return false;
    }
};

} // namespace

void installFocusSpokenFirst()
{
    // A call before the application exists leaves the static below unset, so a later call still
    // installs.
    if (!qApp)
        return;
    static const bool installed = [] {
        qApp->installEventFilter(new FocusFilter(qApp));
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tavex
