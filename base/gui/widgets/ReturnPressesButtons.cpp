/*
 * An application-wide event filter turns a plain Return or Enter on a push button into a click and
 * consumes the key. Any other key or event passes on untouched.
 */
#include "base/gui/widgets/ReturnPressesButtons.h"

#include "base/gui/widgets/PlainKey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace tavex {
namespace {

class ReturnPressesButtons : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        // Non-buttons, and checkable, disabled or hidden buttons, keep their own handling of the
        // key.
        if (!button || button->isCheckable() || !button->isEnabled() || !button->isVisible())
            return false;
        const auto *press = static_cast<QKeyEvent *>(event);
        const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
        if (!enter || !isPlainKey(press))
            return false;
        // A held key presses once; the dialog around the button does not
        // also take it for its default button.
        if (!press->isAutoRepeat())
            button->click();
        // Consumed for an auto-repeat too, so neither the button nor any widget above it sees the
        // key.
        return true;
    }
};

} // namespace

void installReturnPressesButtons()
{
    // A QPointer lets a deleted filter be installed again; a call before the application exists
    // installs nothing, and a later call still can.
    static QPointer<ReturnPressesButtons> filter;
    if (filter || !qApp)
        return;
    filter = new ReturnPressesButtons(qApp);
    qApp->installEventFilter(filter);
}

} // namespace tavex
