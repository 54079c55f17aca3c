#pragma once

#include "base/drawing/Surface.h"

#include <QList>

namespace tavex::drawing {

// One thing drawn, as the drawing code asked for it.
struct DrawOp {
    enum class Kind { Line, Box, FilledBox, Dot, Text, Clear };
    Kind kind = Kind::Line;
    // Line and boxes: the two corners in the caller's order. Dot: (x1, y1).
    // Text: top left corner at (x1, y1), bottom right of its extent (text
    // width, line height) at (x2, y2).
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ColorValue colour = Black; // for Clear, the background
    int width = 1;             // DrawWidth; lines, boxes and dots
    QString text;              // Text only
    FontStyle font;            // Text only
};

// A surface that draws nothing and keeps a list of what it was asked to draw,
// with exact twips, colour numbers and widths. Its size is whatever the test
// sets; text is measured with the real fonts, as on the other surfaces.
class RecordingSurface : public Surface {
public:
    explicit RecordingSurface(double scaleWidth = 9252, double scaleHeight = 7332)
        : m_width(scaleWidth), m_height(scaleHeight)
    {
    }

    double ScaleWidth() const override { return m_width; }
    double ScaleHeight() const override { return m_height; }
    void setScaleSize(double width, double height)
    {
        m_width = width;
        m_height = height;
    }

    const QList<DrawOp> &ops() const { return m_ops; }
    // Only the operations of one kind, in drawing order.
    QList<DrawOp> ops(DrawOp::Kind kind) const;
    // The texts printed, in order.
    QStringList texts() const;
    void clearOps() { m_ops.clear(); }

protected:
    void paintLine(double x1, double y1, double x2, double y2, ColorValue colour, int width,
                   LineMode mode) override;
    void paintDot(double x, double y, ColorValue colour, int width) override;
    void paintText(double x, double y, const QString &text, const FontStyle &font,
                   ColorValue colour) override;
    void paintClear(ColorValue colour) override;

private:
    double m_width;
    double m_height;
    QList<DrawOp> m_ops;
};

} // namespace tavex::drawing
