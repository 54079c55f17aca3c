#include "results/panels/AccessibleSheet.h"

#include "base/gui/AccessiblePanel.h"
#include "results/panels/SheetLines.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace tavex {
namespace {

// One line of the sheet. It holds only the panel and its place in the list,
// and reads the rest from the panel, whose lines change with every drawing.
class SheetLineInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SheetLineInterface(QWidget *panel, SheetLines *lines, int line)
        : m_panel(panel), m_lines(lines), m_line(line)
    {
    }

    bool isValid() const override { return m_panel && m_line < int(m_lines->sheetRows().size()); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *list = parent();
        return list ? list->window() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_panel ? QAccessible::queryAccessibleInterface(m_panel.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return m_lines->sheetRows()[std::size_t(m_line)].text;
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_lines->sheetRowRect(m_line);
        return {m_panel->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        // Seen or not as the panel is.
        const QAccessible::State list = parent()->state();
        s.invisible = list.invisible;
        s.offscreen = list.offscreen;
        s.focusable = true;
        s.focused = list.focused && m_lines->currentSheetRow() == m_line;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    // A line of a scale opens its graph, as its number key does.
    QStringList actionNames() const override
    {
        if (isValid() && m_lines->sheetRows()[std::size_t(m_line)].escala != 0)
            return {setFocusAction(), pressAction()};
        return {setFocusAction()};
    }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        if (name == setFocusAction())
            m_lines->setCurrentSheetRow(m_line);
        else if (name == pressAction())
            m_lines->openSheetRow(m_line);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QWidget> m_panel;
    SheetLines *m_lines; // the panel, while m_panel holds it
    int m_line;
};

// The panel as a list of its lines. The lines' interfaces are made when
// first asked for, kept while the panel lives and registered so that each
// line keeps one identity for the screen reader.
class SheetInterface : public AccessiblePanel {
public:
    SheetInterface(QWidget *panel, SheetLines *lines)
        : AccessiblePanel(panel, QAccessible::List), m_sheet(lines)
    {
    }
    ~SheetInterface() override
    {
        for (QAccessible::Id id : m_lines)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(m_sheet->sheetRows().size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        while (int(m_lines.size()) <= index)
            m_lines.push_back(QAccessible::registerAccessibleInterface(
                new SheetLineInterface(widget(), m_sheet, int(m_lines.size()))));
        return QAccessible::accessibleInterface(m_lines[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (std::size_t i = 0; i < m_lines.size() && int(i) < childCount(); ++i)
            if (QAccessible::accessibleInterface(m_lines[i]) == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i)
            if (m_sheet->sheetRowRect(i).contains(at))
                return child(i);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        return widget()->hasFocus() ? child(m_sheet->currentSheetRow()) : nullptr;
    }

private:
    SheetLines *m_sheet;
    mutable std::vector<QAccessible::Id> m_lines;
};

// Asked once for each class of the object's, most derived first: answered
// for that one.
QAccessibleInterface *sheetInterface(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType()
        || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto *lines = dynamic_cast<SheetLines *>(object);
    return lines ? new SheetInterface(static_cast<QWidget *>(object), lines) : nullptr;
}

} // namespace

void installAccessibleSheet()
{
    static const bool installed = [] {
        QAccessible::installFactory(sheetInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tavex
