#pragma once

#include "base/gui/DesignBinding.h"
#include "base/layout/LayoutScaling.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace tavex {

struct Session;
namespace drawing {
class PictureSurface;
}

// A working panel of the main window: a borderless child lying over the
// working area, hidden until its tab (or a procedure) brings it to the
// front. Panels declare their controls in twips at design size through
// design(); the main window's layout pass scales them once. A panel never
// drives the window it lies on: it says what happened with a signal.
class Panel : public QWidget {
    Q_OBJECT
    // What a screen reader is told (AccessiblePanel.h).
    Q_PROPERTY(bool covered READ isCovered)
public:
    static constexpr double DesignWidth = 9252;
    static constexpr double DesignHeight = 7332;

    // The working area's green, the background of a panel unless it sets its own.
    static QColor defaultBackground() { return QColor(214, 234, 213); }

    // A hidden child of `host` sharing `state`. objectName and accessible
    // name are `formName`; the window may give the panel a name a user knows
    // (its tab caption) with setAccessibleName.
    Panel(QWidget &host, Session &shared, const QString &formName);
    ~Panel() override;

    Session &state() const { return m_state; }
    QString formName() const { return objectName(); }

    // The free text of the form (DGenerals keeps the mode marker here).
    const QString &tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    // Shows the panel over the others and runs its activation; done every
    // time the panel is shown or brought to the front. The keyboard focus
    // comes along: to the control that had it last, else to the first in
    // the panel's tab order, so that nothing typed lands on a covered panel.
    void bringToFront();
    // The shown panel lying over the other panels of `host`, or null.
    static Panel *frontOf(const QWidget &host);
    // Shown but lying under another shown panel: a screen reader is told it
    // is not showing, so that its controls do not mix with the front one's.
    bool isCovered() const;

    // Forgets which control had the focus: the next bringToFront puts it on
    // the first control in the tab order, as for a panel never shown.
    void forgetFocus();

    // The controls in twips and the panel's own size before the layout pass.
    DesignBinding &design() { return m_design; }
    const DesignBinding &design() const { return m_design; }
    void setDesignSize(double width, double height);
    // The panel's place and size in the main window, in twips.
    const layout::ControlGeometry &placement() const { return m_placement; }

    // The layout pass: takes the place and size given (twips, the main
    // window's inner area), then scales every control by the growth from
    // the design size. Run again at another size, it gives what a first
    // pass at that size gives.
    void placeOver(double left, double top, double width, double height);
    const layout::PanelFactors &layoutFactors() const { return m_factors; }

    layout::TwipsScale twips() const { return m_design.twipsScale(); }

signals:
    // After every activation.
    void activated();

protected:
    // What the panel does each time it comes to the front: rebuild, recompute,
    // reset. Nothing by default.
    virtual void activate();
    // Makes `picture` the panel's persistent picture: kept at the panel's
    // size and painted under its controls, so that what is drawn on it
    // survives being covered.
    void keepPicture(drawing::PictureSurface &picture);
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void setBackgroundColour(const QColor &colour);

private:
    void takeFocus();
    QWidget *firstInTabOrder() const;

    Session &m_state;
    QPointer<QWidget> m_lastFocus;
    drawing::PictureSurface *m_picture = nullptr;
    QString m_tag;
    DesignBinding m_design;
    layout::ControlGeometry m_placement;
    double m_designWidth = DesignWidth;
    double m_designHeight = DesignHeight;
    layout::PanelFactors m_factors;
};

} // namespace tavex
