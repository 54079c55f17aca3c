/*
 * Rescales control geometry in place, either to a resized main window or to a panel that has
 * grown. The ratios or factors are computed once and then applied to each control.
 */
#include "base/layout/LayoutScaling.h"

#include <algorithm>
#include <cmath>

namespace tavex::layout {

int roundTwips(double twips)
{
    // Uses the current rounding mode, to nearest even by default: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(twips));
}

WindowRatios windowRatios(int amplInicial, int alcInicial, double outerWidth, double outerHeight)
{
    WindowRatios r;
    r.amplActual = roundTwips(outerWidth);
    r.alcActual = roundTwips(outerHeight);
    // A zero or negative design size gives ratio 1 instead of dividing by zero; for example a 9000
    // design width with outer width 13500.4 rounds to 13500, giving 1.5.
    r.raoAmplada = amplInicial > 0 ? double(r.amplActual) / amplInicial : 1.0;
    r.raoAlcada = alcInicial > 0 ? double(r.alcActual) / alcInicial : 1.0;
    return r;
}

void scaleMainWindowControl(ControlGeometry &c, const WindowRatios &ratios)
{
    // The font follows the smaller ratio, so text fits both ways: wider by 1.5 and taller by 1.2
    // scales fonts by 1.2.
    if (c.kind != ControlKind::Shape)
        c.fontSize *= ratios.fontRatio();
    c.top *= ratios.raoAlcada;
    c.left *= ratios.raoAmplada;
    c.width *= ratios.raoAmplada;
    if (c.kind != ControlKind::DropDown)
        c.height *= ratios.raoAlcada;
}

PanelFactors panelFactors(double w0, double h0, double w1, double h1)
{
    PanelFactors f;
    f.fx = w0 > 0 ? w1 / w0 : 1.0;
    f.fy = h0 > 0 ? h1 / h0 : 1.0;
    f.rf = std::min(f.fx, f.fy);
    return f;
}

void scalePanelControl(ControlGeometry &c, const PanelFactors &f)
{
    // A line scales only its end points; its box and font size are left as they were.
    if (c.kind == ControlKind::Line) {
        c.x1 *= f.fx;
        c.x2 *= f.fx;
        c.y1 *= f.fy;
        c.y2 *= f.fy;
        return;
    }
    c.top *= f.fy;
    c.left *= f.fx;
    c.width *= f.fx;
    if (c.kind != ControlKind::DropDown)
        c.height *= f.fy;
    if (c.kind != ControlKind::Shape)
        c.fontSize *= f.rf;
}

} // namespace tavex::layout
