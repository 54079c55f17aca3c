#pragma once

#include "base/layout/DesignGeometry.h"
#include "base/layout/LayoutScaling.h"
#include "base/layout/Twips.h"

#include <QString>
#include <deque>

class QWidget;

namespace tavex {

class LineControl;

// The name of element `index` of a control array: indexed("Text1", 0) is "Text1(0)".
QString indexed(const char *array, int index);

// One control of a window with its place in twips. `geometry` is the truth;
// the widget is placed from it (rounded to pixels) whenever it is applied.
// `designed` is the place at design size, from which every layout pass
// starts, so that a pass at a size gives the same whatever passes ran before.
struct BoundControl {
    QWidget *widget = nullptr;
    layout::ControlGeometry geometry;
    layout::ControlGeometry designed;
};

// The controls of one window (the main window or a panel) declared in twips
// at design size, in the window's control order. The layout pass scales the
// geometry and places the widgets again.
class DesignBinding {
public:
    // `surface` is the window whose inner area the twips are measured in.
    explicit DesignBinding(QWidget *surface);

    // Declares `widget` as the control `name` (also its objectName) and
    // places it. A font size of 0 takes the widget's current font size;
    // shapes and lines carry no font.
    BoundControl &bind(QWidget *widget, const QString &name, double left, double top, double width,
                       double height, double fontPoints = 0);
    BoundControl &bindLine(LineControl *line, const QString &name, double x1, double y1, double x2,
                           double y2);

    // Moves a control to another top-left corner at design size (twips) and
    // places it there.
    void move(const QString &name, double left, double top);

    BoundControl *find(const QString &name);
    const BoundControl *find(const QString &name) const;
    QWidget *widget(const QString &name) const;
    // The control's current geometry; throws std::out_of_range for an unknown name.
    const layout::ControlGeometry &geometry(const QString &name) const;
    std::deque<BoundControl> &controls() { return m_controls; }
    const std::deque<BoundControl> &controls() const { return m_controls; }

    // Places every widget from its geometry again.
    void applyAll() const;
    void apply(const BoundControl &control) const;

    // The two steps of the layout pass; each scales the design geometry and
    // places the widgets.
    void scaleAsMainWindow(const layout::WindowRatios &ratios);
    void scaleAsPanel(const layout::PanelFactors &factors);

    // Twips against this window's screen pixels.
    layout::TwipsScale twipsScale() const;

private:
    QWidget *m_surface;
    std::deque<BoundControl> m_controls; // a deque keeps references stable
};

} // namespace tavex
