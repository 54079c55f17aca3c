/*
 * Keeps each paint request as one DrawOp appended to m_ops in call order, and answers tests with
 * filtered copies of that list. Nothing is drawn; only text is measured, with FontMetrics as on
 * the painted surfaces.
 */
#include "base/drawing/RecordingSurface.h"

#include "base/drawing/FontMetrics.h"

#include <QStringList>

namespace tavex::drawing {

QList<DrawOp> RecordingSurface::ops(DrawOp::Kind kind) const
{
    QList<DrawOp> chosen;
    // A new list is built by scanning every recorded op, and it comes back empty when none match.
    for (const DrawOp &op : m_ops)
        if (op.kind == kind)
            chosen.append(op);
    return chosen;
}

QStringList RecordingSurface::texts() const
{
    QStringList all;
    for (const DrawOp &op : m_ops)
        if (op.kind == DrawOp::Kind::Text)
            all.append(op.text);
    return all;
}

void RecordingSurface::paintLine(double x1, double y1, double x2, double y2, ColorValue colour,
                                 int width, LineMode mode)
{
    DrawOp op;
    // Any mode other than Box and FilledBox is recorded as Line.
    op.kind = mode == LineMode::Box         ? DrawOp::Kind::Box
              : mode == LineMode::FilledBox ? DrawOp::Kind::FilledBox
                                            : DrawOp::Kind::Line;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.colour = colour;
    op.width = width;
    m_ops.append(op);
}

void RecordingSurface::paintDot(double x, double y, ColorValue colour, int width)
{
    DrawOp op;
    op.kind = DrawOp::Kind::Dot;
    // Both corners hold the point, so x2 and y2 equal x1 and y1.
    op.x1 = op.x2 = x;
    op.y1 = op.y2 = y;
    op.colour = colour;
    op.width = width;
    m_ops.append(op);
}

void RecordingSurface::paintText(double x, double y, const QString &text, const FontStyle &font,
                                 ColorValue colour)
{
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.x1 = x;
    op.y1 = y;
    // The second corner is the measured extent: a text 600 twips wide with a 240-twip line, at
    // (100, 50), records (700, 290).
    op.x2 = x + FontMetrics::textWidth(font, text);
    op.y2 = y + FontMetrics::lineHeight(font);
    op.colour = colour;
    op.text = text;
    op.font = font;
    m_ops.append(op);
}

void RecordingSurface::paintClear(ColorValue colour)
{
    DrawOp op;
    op.kind = DrawOp::Kind::Clear;
    // Only the colour is set; the corners stay 0 and the width 1.
    op.colour = colour;
    m_ops.append(op);
}

} // namespace tavex::drawing
