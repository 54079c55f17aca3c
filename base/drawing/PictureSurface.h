#pragma once

#include "base/drawing/PainterSurface.h"

#include <QImage>
#include <functional>

namespace tavex::drawing {

// The persistent picture of a panel: an image as large as the panel in
// device pixels that keeps whatever is drawn on it until it is cleared. The
// panel paints it back on every repaint.
class PictureSurface : public PainterSurface {
public:
    // twipsPerPixel: twips in one logical pixel, 1440 / the screen's logical
    // dpi (15 at 96 dpi).
    explicit PictureSurface(double twipsPerPixel = 15);
    // The painter must let go of the image before the image goes.
    ~PictureSurface() override { finish(); }

    // Size of the panel in logical pixels. The picture follows it, keeping
    // what is drawn from the top left corner; new area gets BackColor.
    void resize(QSize logicalSize, qreal devicePixelRatio = 1);
    QSize size() const { return m_size; }
    // Where the panel's current size comes from, asked before every drawing
    // (a hidden panel may be resized without being told at once).
    void setSizeSource(std::function<QSize()> source) { m_sizeSource = std::move(source); }
    // Called after every drawing operation, so that the panel can schedule a
    // repaint.
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    // The picture as it stands, ready to be painted.
    const QImage &picture();

    double ScaleWidth() const override;
    double ScaleHeight() const override;
    double twipsPerPixelX() const override { return devicePixelStep(); }
    double twipsPerPixelY() const override { return devicePixelStep(); }

protected:
    void paintLine(double x1, double y1, double x2, double y2, ColorValue colour, int width,
                   LineMode mode) override;
    void paintDot(double x, double y, ColorValue colour, int width) override;
    void paintText(double x, double y, const QString &text, const FontStyle &font,
                   ColorValue colour) override;
    void paintClear(ColorValue colour) override;

private:
    QSize currentSize() const;
    double devicePixelStep() const;
    void followSize();
    void changed();

    QImage m_image;
    QSize m_size;
    qreal m_pixelRatio = 1;
    std::function<QSize()> m_sizeSource;
    std::function<void()> m_changed;
};

} // namespace tavex::drawing
