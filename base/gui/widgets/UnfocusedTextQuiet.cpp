#include "base/gui/widgets/UnfocusedTextQuiet.h"

#include "base/gui/widgets/NeedlessEvents.h"
#include "base/gui/widgets/SecretTextEvents.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tavex {
namespace {

QAccessible::UpdateHandler sink = nullptr;
// The control whose focus was told before its own handling of it: Qt's
// focus event that follows that handling is the same news again.
QPointer<QObject> toldEarly;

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

void deliver(QAccessibleEvent *event)
{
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

// The description of the focused box that follows each key typed (an
// answer line's count of items) is told once the keys pause: a screen
// reader takes in every event while the keys typed meanwhile wait on it,
// and one event more a key was enough to make them wait too long.
constexpr int TypingPauseMs = 300;
QPointer<QObject> heldDescription;

void tellHeldDescription()
{
    if (QObject *object = heldDescription) {
        heldDescription = nullptr;
        QAccessibleEvent told(object, QAccessible::DescriptionChanged);
        deliver(&told);
    }
}

bool holdsTypedDescription(const QAccessibleEvent *event)
{
    QObject *object = event->object();
    if (event->type() != QAccessible::DescriptionChanged || !object || !object->isWidgetType()
        || !static_cast<QWidget *>(object)->hasFocus())
        return false;
    static QPointer<QTimer> pause;
    if (!pause) {
        pause = new QTimer(qApp);
        pause->setSingleShot(true);
        pause->setInterval(TypingPauseMs);
        QObject::connect(pause, &QTimer::timeout, [] { tellHeldDescription(); });
    }
    if (heldDescription != object)
        tellHeldDescription();
    heldDescription = object;
    pause->start();
    return true;
}

void filter(QAccessibleEvent *event)
{
    if (isUnfocusedText(event) || isAboutItemViewPart(event) || hidesWithItsParent(event)
        || repeatsWhatWasTold(event) || holdsTypedDescription(event))
        return;
    // The box's last description goes before the focus leaves it.
    if (event->type() == QAccessible::Focus)
        tellHeldDescription();
    if (tellsSecretText(event)) {
        if (const std::unique_ptr<QAccessibleEvent> masked = withSecretMasked(event))
            deliver(masked.get());
        return;
    }
    if (event->type() == QAccessible::Focus && toldEarly && event->object() == toldEarly) {
        // A screen reader takes the last of two alike focus events queued,
        // and by then the box's text events made it the focus unsaid.
        toldEarly = nullptr;
        return;
    }
    deliver(event);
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

void focusToldEarly(QObject *control)
{
    toldEarly = control;
    // Qt tells the focus within the same turn of the event loop, if at all.
    QTimer::singleShot(0, [] { toldEarly = nullptr; });
}

void setAccessibleEventSink(QAccessible::UpdateHandler handler)
{
    sink = handler;
}

} // namespace tavex
