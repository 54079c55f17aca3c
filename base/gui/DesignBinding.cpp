/*
 * Keeps one window's controls with their places in twips and moves the widgets to match. bind and
 * bindLine store each control's geometry twice, once as the current place and once as the design
 * place, and place it at once. move changes both copies. The two scale passes first reset the
 * current place from the design place, then scale it. apply turns a geometry into pixels with the
 * surface's twips scale and sets the font, the line ends or the box. Each lookup by name walks the
 * list and stops at the first control with that name.
 */
#include "base/gui/DesignBinding.h"

#include "base/gui/widgets/LineControl.h"

#include <QWidget>
#include <algorithm>
#include <stdexcept>

namespace tavex {

QString indexed(const char *array, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

using layout::ControlKind;

DesignBinding::DesignBinding(QWidget *surface) : m_surface(surface) {}

// Reads the logical DPI on every call, and apply asks for it on every placing, so a window moved
// to another screen is placed at that screen's DPI from then on.
layout::TwipsScale DesignBinding::twipsScale() const
{
    return layout::TwipsScale(m_surface->logicalDpiX(), m_surface->logicalDpiY());
}

BoundControl &DesignBinding::bind(QWidget *widget, const QString &name, double left, double top,
                                  double width, double height, double fontPoints)
{
    auto geometry = layout::ControlGeometry::box(name, left, top, width, height);
    if (geometry.kind != ControlKind::Shape) {
        // pointSizeF gives -1 for a font sized in pixels; the clamp turns that into 0, and apply
        // then leaves such a widget's font untouched.
        const double current = widget->font().pointSizeF();
        geometry.fontSize = fontPoints > 0 ? fontPoints : std::max(0.0, current);
    }
    widget->setObjectName(name);
    // The same geometry goes in as both current and designed. The reference returned stays good
    // after later binds, because push_back on a deque moves no existing element.
    m_controls.push_back({widget, geometry, geometry});
    apply(m_controls.back());
    return m_controls.back();
}

BoundControl &DesignBinding::bindLine(LineControl *line, const QString &name, double x1, double y1,
                                      double x2, double y2)
{
    auto geometry = layout::ControlGeometry::line(name, x1, y1, x2, y2);
    geometry.kind = ControlKind::Line; // whatever the name, this one is drawn as a line
    line->setObjectName(name);
    m_controls.push_back({line, geometry, geometry});
    apply(m_controls.back());
    return m_controls.back();
}

// An unknown name is ignored. Both copies change so that the next scale pass starts from the new
// corner and does not snap back.
void DesignBinding::move(const QString &name, double left, double top)
{
    BoundControl *control = find(name);
    if (!control)
        return;
    control->geometry.left = control->designed.left = left;
    control->geometry.top = control->designed.top = top;
    apply(*control);
}

// A linear search on geometry.name. With two controls of the same name, only the one bound first
// is ever found.
BoundControl *DesignBinding::find(const QString &name)
{
    for (BoundControl &control : m_controls)
        if (control.geometry.name == name)
            return &control;
    return nullptr;
}

const BoundControl *DesignBinding::find(const QString &name) const
{
    // Casting const away is harmless because the non-const find changes nothing.
    return const_cast<DesignBinding *>(this)->find(name);
}

QWidget *DesignBinding::widget(const QString &name) const
{
    const BoundControl *control = find(name);
    return control ? control->widget : nullptr;
}

const layout::ControlGeometry &DesignBinding::geometry(const QString &name) const
{
    const BoundControl *control = find(name);
    if (!control)
        throw std::out_of_range("no control named " + name.toStdString());
    return control->geometry;
}

void DesignBinding::applyAll() const
{
    for (const BoundControl &control : m_controls)
        apply(control);
}

void DesignBinding::apply(const BoundControl &control) const
{
    const layout::ControlGeometry &g = control.geometry;
    const layout::TwipsScale scale = twipsScale();
    // The font is set before the box is worked out, so a drop-down's sizeHint below already
    // reflects its new size. Shapes, lines and a font size of 0 keep the widget's own font.
    if (g.kind != ControlKind::Shape && g.kind != ControlKind::Line && g.fontSize > 0) {
        QFont font = control.widget->font();
        font.setPointSizeF(g.fontSize);
        control.widget->setFont(font);
    }
    if (g.kind == ControlKind::Line) {
        // A line bound to a widget that is no LineControl is left where it is. The return means a
        // line never gets a box.
        if (auto *line = qobject_cast<LineControl *>(control.widget))
            line->setEnds(scale.toPixels(g.x1, g.y1), scale.toPixels(g.x2, g.y2));
        return;
    }
    QRect box = scale.toPixels(g.left, g.top, g.width, g.height);
    // A drop-down list is as high as its font makes it.
    if (g.kind == ControlKind::DropDown)
        box.setHeight(control.widget->sizeHint().height());
    control.widget->setGeometry(box);
}

void DesignBinding::scaleAsMainWindow(const layout::WindowRatios &ratios)
{
    for (BoundControl &control : m_controls) {
        // Starting from the design place each time keeps passes from stacking. Two passes in a row
        // with the same ratios leave every control where a single pass would.
        control.geometry = control.designed;
        layout::scaleMainWindowControl(control.geometry, ratios);
        apply(control);
    }
}

void DesignBinding::scaleAsPanel(const layout::PanelFactors &factors)
{
    // Same reset as in the main-window pass, so panel factors also apply to design size only.
    for (BoundControl &control : m_controls) {
        control.geometry = control.designed;
        layout::scalePanelControl(control.geometry, factors);
        apply(control);
    }
}

} // namespace tavex
