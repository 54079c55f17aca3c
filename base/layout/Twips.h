#pragma once

#include <QPoint>
#include <QRect>

namespace tavex::layout {

// Twips (1440 to the inch) against screen pixels at the screen's logical
// dpi: 15 twips a pixel at 96 dpi.
class TwipsScale {
public:
    explicit TwipsScale(double dpiX = 96.0, double dpiY = 96.0) : m_dpiX(dpiX), m_dpiY(dpiY) {}

    double twipsPerPixelX() const { return 1440.0 / m_dpiX; }
    double twipsPerPixelY() const { return 1440.0 / m_dpiY; }

    int toPixelsX(double twips) const;
    int toPixelsY(double twips) const;
    double toTwipsX(double pixels) const { return pixels * twipsPerPixelX(); }
    double toTwipsY(double pixels) const { return pixels * twipsPerPixelY(); }

    // The box's edges each rounded to the nearest pixel, so boxes that touch
    // in twips touch on the screen.
    QRect toPixels(double left, double top, double width, double height) const;
    QPoint toPixels(double x, double y) const { return {toPixelsX(x), toPixelsY(y)}; }

private:
    double m_dpiX;
    double m_dpiY;
};

} // namespace tavex::layout
