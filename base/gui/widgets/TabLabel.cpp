/*
 * A tab caption that turns a left-button press and release inside it into clicked(), emits
 * hovered() on every mouse move, and shows itself to assistive technology as a selectable page
 * tab. The constructor installs, once per process, an accessibility factory that wraps each
 * tavex::TabLabel in AccessibleTabLabel. That wrapper reads isChosen() for its selected state and
 * sends its press action to press(), so a mouse click and an assistive press both pass the same
 * enabled check.
 */
#include "base/gui/widgets/TabLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>

namespace tavex {
namespace {

// A tab as assistive technology sees it: a page tab with its caption,
// selectable, selected while chosen, pressed by its one action.
class AccessibleTabLabel : public QAccessibleWidget {
public:
    explicit AccessibleTabLabel(TabLabel *label) : QAccessibleWidget(label, QAccessible::PageTab) {}

    QString text(QAccessible::Text t) const override
    {
        // The caption stands in only when no accessible name is set, as happens with an empty
        // caption.
        if (t == QAccessible::Name && tab()->accessibleName().isEmpty())
            return tab()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = tab()->isChosen();
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            tab()->press();
    }

private:
    TabLabel *tab() const { return static_cast<TabLabel *>(widget()); }
};

// Returning null for any other class lets Qt try its other factories.
QAccessibleInterface *tabLabelInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("tavex::TabLabel") && object && object->isWidgetType())
        return new AccessibleTabLabel(static_cast<TabLabel *>(object));
    return nullptr;
}

} // namespace

TabLabel::TabLabel(const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    // A function-local static runs its initialiser once, so building many labels installs the
    // factory a single time.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(tabLabelInterface);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(false);
    setMouseTracking(true); // moves without a button pressed
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    setFont(font);
    setAccessibleName(caption);
    setTextColour(Qt::black);
}

void TabLabel::setTextColour(const QColor &colour)
{
    m_textColour = colour;
    // Only the enabled looks: a disabled tab keeps the style's grey.
    QPalette pal = palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, colour);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    setPalette(pal);
}

void TabLabel::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    // Only the selected bit is marked as changed, so clients re-read just that flag; the Selection
    // event follows only when the tab becomes chosen.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent stateEvent(this, changed);
    QAccessible::updateAccessibility(&stateEvent);
    if (chosen) {
        QAccessibleEvent selection(this, QAccessible::Selection);
        QAccessible::updateAccessibility(&selection);
    }
}

void TabLabel::press()
{
    if (isEnabled())
        emit clicked();
}

void TabLabel::mousePressEvent(QMouseEvent *event)
{
    // Accepting the event keeps it from the parent; a disabled label records no press.
    m_pressed = isEnabled() && event->button() == Qt::LeftButton;
    event->accept();
}

void TabLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A press, then a release outside the rect, gives no click.
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        press();
}

void TabLabel::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (isEnabled())
        emit hovered();
}

} // namespace tavex
