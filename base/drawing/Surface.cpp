/*
 * Turns the public drawing calls into the protected paint operations of a back end and moves
 * CurrentX and CurrentY as each call requires. Text is measured and advanced with FontMetrics in
 * the current Font, one line at a time.
 */
#include "base/drawing/Surface.h"

#include "base/drawing/FontMetrics.h"

#include <QStringList>
#include <algorithm>

namespace tavex::drawing {

double Surface::TextWidth(const QString &text) const
{
    double widest = 0;
    // Each line is measured on its own, and the widest one counts.
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, FontMetrics::textWidth(Font, line));
    return widest;
}

double Surface::TextHeight(const QString &text) const
{
    // Two line breaks make three lines, so the height is three line heights.
    return FontMetrics::lineHeight(Font) * double(text.count(u'\n') + 1);
}

void Surface::Print(const QString &text)
{
    const double lineHeight = FontMetrics::lineHeight(Font);
    for (const QString &line : text.split(u'\n')) {
        // Empty lines are not painted but still move down, so two breaks in a row leave one blank
        // line.
        if (!line.isEmpty())
            paintText(CurrentX, CurrentY, line, Font, ForeColor);
        CurrentX = 0;
        CurrentY += lineHeight;
    }
}

void Surface::Print()
{
    CurrentX = 0;
    CurrentY += FontMetrics::lineHeight(Font);
}

void Surface::Line(double x1, double y1, double x2, double y2, LineMode mode)
{
    Line(x1, y1, x2, y2, ForeColor, mode);
}

void Surface::Line(double x1, double y1, double x2, double y2, ColorValue colour, LineMode mode)
{
    // A DrawWidth below 1 draws as 1.
    paintLine(x1, y1, x2, y2, colour, std::max(1, DrawWidth), mode);
    CurrentX = x2;
    CurrentY = y2;
}

void Surface::PSet(double x, double y, ColorValue colour)
{
    paintDot(x, y, colour, std::max(1, DrawWidth));
    CurrentX = x;
    CurrentY = y;
}

void Surface::Cls()
{
    paintClear(BackColor);
    CurrentX = 0;
    CurrentY = 0;
}

} // namespace tavex::drawing
