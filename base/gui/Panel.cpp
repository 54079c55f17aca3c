/*
 * Manages the working panels that lie over the main window's working area. Each panel starts
 * hidden at the design size; bringToFront stacks it over its siblings, tells a screen reader which
 * panel went under and which came out, runs activate() and the activated signal, then puts the
 * keyboard focus back. Which panel is in front is read from the host's child stacking order, so
 * frontOf, isCovered and hideEvent agree with each other. The focus tracker set up in the
 * constructor feeds takeFocus, placeOver scales the design controls, and keepPicture lets a kept
 * picture replace the default painting.
 */
#include "base/gui/Panel.h"

#include "base/drawing/PictureSurface.h"
#include "base/gui/AccessiblePanel.h"
#include "base/gui/widgets/AccessibleComboBox.h"
#include "base/gui/widgets/AccessibleLineEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QHideEvent>
#include <QPainter>

namespace tavex {

Panel::Panel(QWidget &host, Session &shared, const QString &formName)
    : QWidget(&host), m_state(shared), m_design(this)
{
    // The panels' drop-down lists are named by their captions; their text
    // boxes answer a screen reader without hanging.
    installAccessibleComboBoxes();
    installAccessibleLineEdits();
    installAccessiblePanels();
    setObjectName(formName);
    setAccessibleName(formName);
    setAutoFillBackground(true);
    setBackgroundColour(defaultBackground());
    // The placement is set to the design box before any layout pass, so placement() is already
    // valid for a panel that has never been placed.
    m_placement = layout::ControlGeometry::box(formName, 0, 0, DesignWidth, DesignHeight);
    setGeometry(twips().toPixels(0, 0, DesignWidth, DesignHeight));
    hide();
    // Remember the control of this panel that last had the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && isAncestorOf(now))
            m_lastFocus = now;
    });
}

Panel::~Panel() = default;

namespace {

// Tells a screen reader that `panel` came out or went under (AT-SPI "showing").
void notifyShowing(Panel *panel, bool showing)
{
    QAccessibleEvent event(panel, showing ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
}

} // namespace

Panel *Panel::frontOf(const QWidget &host)
{
    // Children are kept in stacking order, the topmost last.
    const QObjectList &kids = host.children();
    // Walks from the topmost child down; children that are not panels are skipped, and the first
    // shown panel met is the front one.
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        auto *p = qobject_cast<Panel *>(*it);
        if (p && !p->isHidden())
            return p;
    }
    return nullptr;
}

bool Panel::isCovered() const
{
    const QWidget *host = parentWidget();
    // A hidden panel is never covered, and neither is one without a host.
    return !isHidden() && host && frontOf(*host) != this;
}

void Panel::bringToFront()
{
    // Both values are read before show() and raise(), because afterwards frontOf returns this
    // panel and it is no longer covered. A hidden panel counts as not covered, so only a shown
    // panel lifted from under another is announced here.
    Panel *before = parentWidget() ? frontOf(*parentWidget()) : nullptr;
    const bool wasCovered = isCovered();
    show();
    raise();
    // The panel that was in front is told it went under, unless it is this one.
    if (before && before != this)
        notifyShowing(before, false);
    if (wasCovered)
        notifyShowing(this, true);
    activate();
    emit activated();
    if (isVisible()) // an activation may find nothing to show and hide the panel
        takeFocus();
}

void Panel::forgetFocus()
{
    m_lastFocus = nullptr;
}

void Panel::takeFocus()
{
    QWidget *target = m_lastFocus;
    // The remembered control is given up when it was deleted, moved out of the panel, hidden or
    // disabled.
    if (!target || !isAncestorOf(target) || !target->isVisible() || !target->isEnabled())
        target = firstInTabOrder();
    if (!target)
        target = this; // a drawn panel: the keys stop here
    target->setFocus(Qt::OtherFocusReason);
}

QWidget *Panel::firstInTabOrder() const
{
    // Follows the focus chain from just after the panel until it comes back round to the panel,
    // taking the first descendant that is visible, enabled and reachable by Tab.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisible() && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

void Panel::activate() {}

void Panel::keepPicture(drawing::PictureSurface &picture)
{
    m_picture = &picture;
    // The picture follows the panel's size, and any change to it schedules a repaint.
    picture.setSizeSource([this] { return size(); });
    picture.setChangedHandler([this] { update(); });
    picture.resize(size(), devicePixelRatioF());
}

void Panel::paintEvent(QPaintEvent *event)
{
    // Without a picture the palette background (autoFillBackground) and the controls are all that
    // is painted.
    if (!m_picture) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), m_picture->picture());
}

void Panel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The panel this one covered is in front again.
    if (!event->spontaneous() && isHidden() && parentWidget())
        if (Panel *front = frontOf(*parentWidget()))
            notifyShowing(front, true);
}

void Panel::setDesignSize(double width, double height)
{
    // The design size goes both into the placement and into the width and height that placeOver
    // scales from.
    m_designWidth = m_placement.width = width;
    m_designHeight = m_placement.height = height;
    setGeometry(twips().toPixels(m_placement.left, m_placement.top, width, height));
}

void Panel::placeOver(double left, double top, double width, double height)
{
    // The factors always start from the design size, never from the previous placement, so
    // successive passes do not compound.
    const double w0 = m_designWidth;
    const double h0 = m_designHeight;
    m_placement.left = left;
    m_placement.top = top;
    m_placement.width = width;
    m_placement.height = height;
    setGeometry(twips().toPixels(left, top, width, height));
    m_factors = layout::panelFactors(w0, h0, width, height);
    m_design.scaleAsPanel(m_factors);
}

void Panel::setBackgroundColour(const QColor &colour)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
}

} // namespace tavex
