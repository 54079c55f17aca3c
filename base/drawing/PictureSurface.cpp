/*
 * Keeps a QImage as the PainterSurface's device and makes it follow the panel's size. Every paint
 * operation first calls followSize, which rebuilds the image when the image is missing or the size
 * source reports a new size. It then paints through the base class and calls the changed handler.
 * A rebuild ends the painter before the image it was begun on is replaced.
 */
#include "base/drawing/PictureSurface.h"

#include <QPainter>
#include <cmath>

namespace tavex::drawing {

PictureSurface::PictureSurface(double twipsPerPixel)
{
    // The image is still null here; followSize builds it at the first drawing.
    setDevice(&m_image, twipsPerPixel);
}

void PictureSurface::resize(QSize logicalSize, qreal devicePixelRatio)
{
    // Negative sizes become 0 and a ratio of 0 or below becomes 1; an unchanged size and ratio
    // with an existing image leaves the picture alone.
    logicalSize = logicalSize.expandedTo(QSize(0, 0));
    if (devicePixelRatio <= 0)
        devicePixelRatio = 1;
    if (logicalSize == m_size && devicePixelRatio == m_pixelRatio && !m_image.isNull())
        return;
    finish();
    // Device pixels are rounded up, so 101 logical pixels at ratio 1.5 give ceil(151.5) = 152. A
    // zero size still gets a 1 by 1 image.
    const QSize pixels(int(std::ceil(logicalSize.width() * devicePixelRatio)),
                       int(std::ceil(logicalSize.height() * devicePixelRatio)));
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(toQColor(BackColor));
    image.setDevicePixelRatio(devicePixelRatio);
    if (!m_image.isNull()) {
        QPainter p(&image);
        // The old picture is painted at the top left so what was drawn survives the resize; area
        // beyond it keeps BackColor.
        p.drawImage(QPointF(0, 0), m_image);
    }
    m_image = image;
    m_size = logicalSize;
    m_pixelRatio = devicePixelRatio;
}

const QImage &PictureSurface::picture()
{
    // The size is checked and the painter ended first, so the image returned is current and no
    // painter is working on it.
    followSize();
    finish();
    return m_image;
}

QSize PictureSurface::currentSize() const
{
    return m_sizeSource ? m_sizeSource() : m_size;
}

void PictureSurface::followSize()
{
    // The current ratio is reused, so only a size change or a missing image rebuilds the picture.
    if (m_image.isNull() || currentSize() != m_size)
        resize(currentSize(), m_pixelRatio);
}

double PictureSurface::ScaleWidth() const
{
    return currentSize().width() * twipsPerPixel();
}

double PictureSurface::ScaleHeight() const
{
    return currentSize().height() * twipsPerPixel();
}

double PictureSurface::devicePixelStep() const
{
    // On a scaled screen a one-pixel pen covers several device pixels, and
    // lines a twip apart overlap in part: only an unscaled picture may be
    // drawn once per pixel and come out the same.
    return m_pixelRatio == 1 ? twipsPerPixel() : 1;
}

void PictureSurface::changed()
{
    if (m_changed)
        m_changed();
}

void PictureSurface::paintLine(double x1, double y1, double x2, double y2, ColorValue colour,
                               int width, LineMode mode)
{
    followSize();
    PainterSurface::paintLine(x1, y1, x2, y2, colour, width, mode);
    changed();
}

void PictureSurface::paintDot(double x, double y, ColorValue colour, int width)
{
    followSize();
    PainterSurface::paintDot(x, y, colour, width);
    changed();
}

void PictureSurface::paintText(double x, double y, const QString &text, const FontStyle &font,
                               ColorValue colour)
{
    followSize();
    PainterSurface::paintText(x, y, text, font, colour);
    changed();
}

void PictureSurface::paintClear(ColorValue colour)
{
    followSize();
    // The image is filled directly rather than painted, after ending the painter; the next paint
    // operation begins a new one.
    finish();
    m_image.fill(toQColor(colour));
    changed();
}

} // namespace tavex::drawing
