#pragma once

#include "base/layout/DesignGeometry.h"

namespace tavex::layout {

// The main window's size at the layout pass against its design size.
struct WindowRatios {
    int amplActual = 0; // outer width, whole twips
    int alcActual = 0;  // outer height, whole twips
    double raoAmplada = 1.0;
    double raoAlcada = 1.0;
    double fontRatio() const { return raoAmplada < raoAlcada ? raoAmplada : raoAlcada; }
};

// Ratios of an outer size in twips (rounded to whole twips first) to the
// initial outer size.
WindowRatios windowRatios(int amplInicial, int alcInicial, double outerWidth, double outerHeight);

// One main-window control: font × the smaller ratio unless a shape; top and
// height × raoAlcada (a drop-down list keeps its height); left and width × raoAmplada.
void scaleMainWindowControl(ControlGeometry &control, const WindowRatios &ratios);

// How much a panel grew: its size after placing (w1, h1) over its size
// before (w0, h0); rf, the smaller of the two, scales fonts.
struct PanelFactors {
    double fx = 1.0;
    double fy = 1.0;
    double rf = 1.0;
};
PanelFactors panelFactors(double w0, double h0, double w1, double h1);

// One panel control: line ends × fx / fy; any other control's top × fy, left
// and width × fx, height × fy unless a drop-down list; fonts × rf unless a
// line or a shape.
void scalePanelControl(ControlGeometry &control, const PanelFactors &factors);

// Whole twips the way a 32-bit integer variable takes a double: to the
// nearest, halves to even.
int roundTwips(double twips);

} // namespace tavex::layout
