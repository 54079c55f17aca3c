/*
 * Replaces Qt's accessible interface for drop-down lists that are not editable and have an
 * accessible name, through a factory that installAccessibleComboBoxes registers once per process.
 * When Qt first asks for such a list's interface, the factory also connects its
 * currentIndexChanged signal and puts a focus filter on its popup view. Both of these send a focus
 * event for the chosen item. AccessibleComboBox gives the caption as the name and the current text
 * as the value and as read-only text. It builds an AccessibleListItem child for a row only when
 * that row is first asked for and keeps the registered id in m_items.
 */
#include "base/gui/widgets/AccessibleComboBox.h"

#include "base/gui/widgets/TextBoundaries.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace tavex {
namespace {

// One item of a closed list, for the screen reader to land on when it
// becomes the chosen one.
class AccessibleListItem : public QAccessibleInterface {
public:
    // Holds only the list and a row, so the item can be registered with QAccessible and found
    // again by its id.
    AccessibleListItem(QComboBox *list, int index) : m_list(list), m_index(index) {}

    // The guarded pointer turns null once the list is destroyed, and a row at or past count()
    // after items are removed also makes the item invalid.
    bool isValid() const override { return m_list && m_index < m_list->count(); }
    // The item has no QObject of its own; it exists only as a registered interface.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    // The parent is whatever interface QAccessible gives for the list, which is the
    // AccessibleComboBox when this file's factory made it.
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_list.data());
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_list->itemText(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    // Every item reports the whole list's rectangle in global coordinates, taken from the list's
    // top-left corner and size.
    QRect rect() const override
    {
        return m_list ? QRect(m_list->mapToGlobal(QPoint(0, 0)), m_list->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    // An invalid item has an empty state. An item counts as focused only when it is the current
    // row and the list holds keyboard focus, which matches when tellChosenItem sends its focus
    // event.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.invisible = !m_list->isVisible();
        s.focusable = true;
        s.selectable = true;
        s.selected = m_index == m_list->currentIndex();
        s.focused = s.selected && m_list->hasFocus();
        return s;
    }

private:
    QPointer<QComboBox> m_list;
    int m_index;
};

// Drives the list's interface from the live QComboBox: name, value, expanded state and text are
// read from it on every call, not stored.
class AccessibleComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleComboBox(QComboBox *list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    // The ids in m_items were registered by child(), so they are deleted together with the list's
    // interface.
    ~AccessibleComboBox() override
    {
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Exposes the text interface as well, so a screen reader can read the chosen item as the
    // list's text.
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        // The factory skips lists without an accessible name, so the caption is never empty here.
        case QAccessible::Name: return list()->accessibleName();
        case QAccessible::Value: return list()->currentText();
        default: return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Expanded follows whether the popup view is visible, and collapsed is always its
        // opposite.
        s.expanded = list()->view() && list()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString &actionName) override
    {
        // Both actions open the popup, and only while the list is enabled.
        if ((actionName == showMenuAction() || actionName == pressAction()) && list()->isEnabled())
            list()->showPopup();
    }

    // The items, each an interface of its own made when first asked for.
    int childCount() const override { return list()->count(); }
    // The first child(2) registers a new AccessibleListItem for row 2 and stores its id. Later
    // calls return that same interface. Out-of-range rows, such as currentIndex -1 on an empty
    // list, give null. The cache is never pruned, so items left over after rows are removed report
    // themselves invalid.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= list()->count())
            return nullptr;
        auto known = m_items.constFind(index);
        if (known == m_items.constEnd())
            known = m_items.insert(index, QAccessible::registerAccessibleInterface(
                                              new AccessibleListItem(list(), index)));
        return QAccessible::accessibleInterface(*known);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches only the items already built, so a row never asked for gives -1.
        for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        // The chosen item is the focus child only while the closed list has keyboard focus.
        return list()->hasFocus() ? child(list()->currentIndex()) : nullptr;
    }

    // The chosen item as read-only text, which a screen reader reads as the
    // list's value.
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = list()->currentText();
        // With "Barcelona" shown, text(2, 5) gives "rce" and text(3, -1) gives "celona". A start
        // past the end clamps to the length and gives an empty string.
        const int from = std::clamp(startOffset, 0, int(shown.size()));
        const int to =
            endOffset < 0 ? int(shown.size()) : std::clamp(endOffset, from, int(shown.size()));
        return shown.mid(from, to - from);
    }
    int characterCount() const override { return int(list()->currentText().size()); }
    // The text is read-only and has no caret: the position is always 0 and setting it does
    // nothing.
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        const QString shown = list()->currentText();
        return textOfSpan(shown, textSpanAt(shown, offset, boundary), startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        const QString shown = list()->currentText();
        return textOfSpan(shown, textSpanBefore(shown, offset, boundary), startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        const QString shown = list()->currentText();
        return textOfSpan(shown, textSpanAfter(shown, offset, boundary), startOffset, endOffset);
    }
    // The whole text is one run with no attributes.
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    // There is never a selection, so a zero-length span at 0 is reported.
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}

private:
    // widget() is the QComboBox given to the constructor, so the cast holds.
    QComboBox *list() const { return static_cast<QComboBox *>(widget()); }

    // Maps each row to its registered interface id. It is mutable so that the const child() can
    // fill it.
    mutable QHash<int, QAccessible::Id> m_items;
};

// While the closed list has the focus, the newly chosen item takes the
// accessible focus: screen readers speak a focus change, but not the name
// or selection change Qt tells of a list.
void tellChosenItem(QComboBox *list)
{
    // Nothing is sent when no assistive technology is active or the list lacks focus. A change
    // made by code while the user is elsewhere therefore leaves the accessible focus where it is.
    if (!QAccessible::isActive() || !list->hasFocus())
        return;
    // Only lists hooked by the factory reach this point, so the node is their AccessibleComboBox
    // and child() builds the item if needed.
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(list);
    QAccessibleInterface *item = node ? node->child(list->currentIndex()) : nullptr;
    if (!item)
        return;
    QAccessibleEvent focus(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

// The open list's chosen item takes the accessible focus once the list has
// the focus: Qt says only the unnamed list, and a screen reader is silent.
void tellOpenedItem(QComboBox *list)
{
    QAbstractItemView *view = list->view();
    // Acts only while the popup view is visible and focused, and only when it has a current index.
    if (!QAccessible::isActive() || !view || !view->hasFocus() || !view->isVisible())
        return;
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(view);
    // The item is the cell of the view's table interface at the current row and column; a view
    // without a table interface sends nothing.
    QAccessibleTableInterface *table = node ? node->tableInterface() : nullptr;
    const QModelIndex current = view->currentIndex();
    QAccessibleInterface *item =
        table && current.isValid() ? table->cellAt(current.row(), current.column()) : nullptr;
    if (!item)
        return;
    QAccessibleEvent focus(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

// Watches the list's popup gain the focus; the item is told after Qt has
// told of the list itself.
class OpenedListTeller : public QObject {
public:
    // Parented to the list, so the filter is deleted together with it.
    explicit OpenedListTeller(QComboBox *list) : QObject(list), m_list(list) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Queued so that Qt's own focus notice for the view goes out first and ours, naming the
        // item, follows it.
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(
                this, [list = m_list] { tellOpenedItem(list); }, Qt::QueuedConnection);
        // Returning false lets the focus event reach the view unchanged.
        return false;
    }

private:
    QComboBox *m_list;
};

// Returning null for anything but a named, non-editable QComboBox leaves that object to the other
// factories and to Qt's built-in interfaces.
QAccessibleInterface *comboBoxInterface(const QString &className, QObject *object)
{
    if (className != QLatin1String("QComboBox") || !object || !object->isWidgetType())
        return nullptr;
    auto *list = static_cast<QComboBox *>(object);
    if (list->isEditable() || list->accessibleName().isEmpty())
        return nullptr; // Qt's own
    // Made once per list: Qt keeps the interface while the list lives.
    QObject::connect(list, &QComboBox::currentIndexChanged, list, [list] { tellChosenItem(list); });
    // The filter watches the popup view for FocusIn.
    if (list->view())
        list->view()->installEventFilter(new OpenedListTeller(list));
    return new AccessibleComboBox(list);
}

} // namespace

void installAccessibleComboBoxes()
{
    // The static local runs the registration once, so later calls do not register the factory a
    // second time.
    static const bool installed = [] {
        QAccessible::installFactory(comboBoxInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tavex
