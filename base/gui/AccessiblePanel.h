#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

namespace tavex {

// Gives every panel our own interface for assistive technology: a panel
// named by its accessible name (the tab caption the window gives it), and
// not showing while another panel lies over it. Panels are raised over one
// another rather than hidden, so without this a screen reader's review of
// the window reads the controls of every panel behind the front one.
// Safe to call more than once.
void installAccessiblePanels();

// The interface of a panel. A panel that shows more than its controls (a
// drawn sheet a reader walks) derives its own from this one, with the role
// it needs, and installs a factory for its own class name, which is asked
// before the one for every panel.
class AccessiblePanel : public QAccessibleWidget {
public:
    explicit AccessiblePanel(QWidget *panel, QAccessible::Role role = QAccessible::Pane)
        : QAccessibleWidget(panel, role)
    {
    }

    QAccessible::State state() const override;
};

} // namespace tavex
