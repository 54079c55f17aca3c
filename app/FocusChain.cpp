/*
 * Replaces the toolkit's Tab step where panels cover each other: the focus chain is walked from
 * the focused widget until a widget of the window takes Tab, is visible and enabled, and lies in
 * no panel but the front one.
 */
#include "app/FocusChain.h"

#include "base/gui/Panel.h"

#include <QApplication>
#include <QWidget>

namespace tavex {
namespace {

// The nearest Panel among w and its ancestors below the window; null when w is in no panel.
Panel *panelOf(const QWidget &window, QWidget *w)
{
    for (QWidget *p = w; p && p != &window; p = p->parentWidget())
        if (auto *panel = qobject_cast<Panel *>(p))
            return panel;
    return nullptr;
}

} // namespace

bool stepFocusPastCoveredPanels(QWidget &window, const Panel *front, bool next)
{
    QWidget *start = QApplication::focusWidget();
    if (!start || !window.isAncestorOf(start))
        return false;
    QWidget *w = start;
    while (true) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return true; // nothing else takes the focus: it stays
        if (w == &window || !window.isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus)
            || !w->isVisible() || !w->isEnabled())
            continue;
        // With front null, the controls of every panel are skipped.
        if (const Panel *owner = panelOf(window, w); owner && owner != front)
            continue; // covered by the panel in front
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
}

} // namespace tavex
