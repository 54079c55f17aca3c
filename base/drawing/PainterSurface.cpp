/*
 * Paints the Surface operations with one QPainter on a paint device, scaled so that one painter
 * unit is one twip. painter() begins it at the first drawing after construction, setDevice or
 * finish. finish ends it and reports whether a begin failed in between. Each paint method asks
 * painter() and does nothing when it returns null. Pen widths and dot squares arrive in device
 * pixels and are multiplied by twips per pixel to become twips.
 */
#include "base/drawing/PainterSurface.h"

#include "base/drawing/FontMetrics.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace tavex::drawing {

QColor toQColor(ColorValue colour)
{
    // Each channel is taken out of the colour number, so RGB(255, 128, 0) gives QColor(255, 128,
    // 0), fully opaque.
    return QColor(redOf(colour), greenOf(colour), blueOf(colour));
}

PainterSurface::PainterSurface(QPaintDevice *device, double twipsPerPixel)
{
    setDevice(device, twipsPerPixel);
}

PainterSurface::~PainterSurface()
{
    finish();
}

void PainterSurface::setDevice(QPaintDevice *device, double twipsPerPixel)
{
    // The painter on the old device is ended and the failure flag cleared before the new device is
    // taken.
    finish();
    m_device = device;
    // A ratio of 0 or below falls back to the device's logical dpi, so 96 dpi gives 1440 / 96 =
    // 15. With neither, the previous value stays, which is 15 at first.
    if (twipsPerPixel > 0)
        m_twipsPerPixel = twipsPerPixel;
    else if (device && device->logicalDpiX() > 0)
        m_twipsPerPixel = 1440.0 / device->logicalDpiX();
}

double PainterSurface::ScaleWidth() const
{
    // A 640-pixel-wide device at 15 twips a pixel is 9600 twips wide; with no device the width is
    // 0.
    return m_device ? m_device->width() * m_twipsPerPixel : 0;
}

double PainterSurface::ScaleHeight() const
{
    return m_device ? m_device->height() * m_twipsPerPixel : 0;
}

bool PainterSurface::finish()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    // The flag is returned and cleared together, so each failed begin is reported by one call
    // only.
    const bool ok = !m_failed;
    m_failed = false;
    return ok;
}

QPainter *PainterSurface::painter()
{
    // A painter whose begin failed stays until finish, so a refusing device is not asked again on
    // every operation.
    if (m_painter)
        return m_painter->isActive() ? m_painter.get() : nullptr;
    if (!m_device)
        return nullptr;
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_device)) {
        m_failed = true;
        return nullptr;
    }
    // Scaling by the inverse puts twip coordinates on device pixels: at 15 twips a pixel, twip 300
    // is pixel 20.
    m_painter->scale(1 / m_twipsPerPixel, 1 / m_twipsPerPixel);
    return m_painter.get();
}

void PainterSurface::paintLine(double x1, double y1, double x2, double y2, ColorValue colour,
                               int width, LineMode mode)
{
    QPainter *p = painter();
    if (!p)
        return;
    const QColor c = toQColor(colour);
    // The width is turned from pixels into twips. Lines get round caps, and boxes get square caps
    // with mitred corners.
    QPen pen(c, width * m_twipsPerPixel, Qt::SolidLine,
             mode == LineMode::Line ? Qt::RoundCap : Qt::SquareCap, Qt::MiterJoin);
    p->setPen(pen);
    if (mode == LineMode::Line) {
        p->setBrush(Qt::NoBrush);
        p->drawLine(QPointF(x1, y1), QPointF(x2, y2));
        return;
    }
    p->setBrush(mode == LineMode::FilledBox ? QBrush(c) : QBrush(Qt::NoBrush));
    // normalized lets the two corners come in either order.
    p->drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

void PainterSurface::paintDot(double x, double y, ColorValue colour, int width)
{
    QPainter *p = painter();
    if (!p)
        return;
    // A dot covers whole device pixels: the one holding the point, widened
    // to width pixels around it.
    const double t = m_twipsPerPixel;
    // (width - 1) / 2 is integer division, so widths 1 and 2 start at the point's own pixel. At 15
    // twips a pixel, x = 40 is pixel 2, and width 3 starts one pixel left and spans twips 15 to
    // 60.
    const double left = (std::floor(x / t) - (width - 1) / 2) * t;
    const double top = (std::floor(y / t) - (width - 1) / 2) * t;
    p->fillRect(QRectF(left, top, width * t, width * t), toQColor(colour));
}

void PainterSurface::paintText(double x, double y, const QString &text, const FontStyle &font,
                               ColorValue colour)
{
    QPainter *p = painter();
    if (!p)
        return;
    p->setFont(FontMetrics::qfont(font));
    p->setPen(toQColor(colour));
    // drawText puts the baseline at the point, so the ascent is added to bring the line box's top
    // to y.
    p->drawText(QPointF(x, y + FontMetrics::ascent(font)), text);
}

void PainterSurface::paintClear(ColorValue colour)
{
    QPainter *p = painter();
    if (!p)
        return;
    // The rectangle is in twips, and the scaled painter maps it back to the whole device.
    p->fillRect(QRectF(0, 0, ScaleWidth(), ScaleHeight()), toQColor(colour));
}

} // namespace tavex::drawing
