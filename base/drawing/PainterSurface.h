#pragma once

#include "base/drawing/Surface.h"

#include <QColor>
#include <memory>

class QPainter;
class QPaintDevice;

namespace tavex::drawing {

QColor toQColor(ColorValue colour);

// A surface that paints with QPainter on a paint device, one painter unit to
// the twip. The painter's origin is the device's: the top left corner of its
// drawable area (for a paged device, the printable area).
class PainterSurface : public Surface {
public:
    // twipsPerPixel 0 means the device's own: 1440 / its logical dpi.
    explicit PainterSurface(QPaintDevice *device = nullptr, double twipsPerPixel = 0);
    ~PainterSurface() override;
    PainterSurface(const PainterSurface &) = delete;
    PainterSurface &operator=(const PainterSurface &) = delete;

    double ScaleWidth() const override;
    double ScaleHeight() const override;

    double twipsPerPixel() const { return m_twipsPerPixel; }
    double twipsPerPixelX() const override { return m_twipsPerPixel; }
    double twipsPerPixelY() const override { return m_twipsPerPixel; }
    // Ends the painter so that the device can be read, resized or finished;
    // the next operation starts a new one. False when the painter failed to
    // start on the device at some point since the last call.
    bool finish();

protected:
    void setDevice(QPaintDevice *device, double twipsPerPixel = 0);
    QPaintDevice *device() const { return m_device; }
    // The painter on the device, begun and scaled to twips; null when the
    // device refuses painting.
    QPainter *painter();

    void paintLine(double x1, double y1, double x2, double y2, ColorValue colour, int width,
                   LineMode mode) override;
    void paintDot(double x, double y, ColorValue colour, int width) override;
    void paintText(double x, double y, const QString &text, const FontStyle &font,
                   ColorValue colour) override;
    void paintClear(ColorValue colour) override;

private:
    QPaintDevice *m_device = nullptr;
    double m_twipsPerPixel = 15;
    std::unique_ptr<QPainter> m_painter;
    bool m_failed = false;
};

} // namespace tavex::drawing
