#pragma once

#include "base/drawing/FontStyle.h"

#include <QString>
#include <cstdint>

namespace tavex::drawing {

// A colour number: red + 256 * green + 65536 * blue.
using ColorValue = std::int32_t;

constexpr ColorValue RGB(int r, int g, int b)
{
    return ColorValue((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

constexpr int redOf(ColorValue c)
{
    return c & 0xFF;
}
constexpr int greenOf(ColorValue c)
{
    return (c >> 8) & 0xFF;
}
constexpr int blueOf(ColorValue c)
{
    return (c >> 16) & 0xFF;
}

constexpr ColorValue Black = 0;
constexpr ColorValue White = 16777215;

// What Line draws between its two corners.
enum class LineMode { Line, Box, FilledBox };

// Something to draw on, measured in twips (1440 to the inch) from the top
// left corner of its drawable area, y growing downwards. The same drawing code
// serves a panel's picture, the printer and the recording used by tests.
//
// The state below is plain data: set it and the next operation uses it.
class Surface {
public:
    virtual ~Surface() = default;

    // Position of the next text; Line and PSet leave it at their end point.
    double CurrentX = 0;
    double CurrentY = 0;
    ColorValue ForeColor = Black;
    // Background that Cls clears to (panels).
    ColorValue BackColor = White;
    // Thickness of lines and dots in device pixels.
    int DrawWidth = 1;
    FontStyle Font;
    // Panels: whether what is drawn is kept in the picture. The picture is
    // always kept here, so the flag only records what the caller asked for.
    bool AutoRedraw = false;

    // Size of the drawable area in twips.
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;

    // Extent of a text in the current font, in twips. The height of a
    // one-line text is the line height, whatever the text.
    double TextWidth(const QString &text) const;
    double TextHeight(const QString &text = QString()) const;

    // Draws the text with its top left corner at the current position, in
    // ForeColor, background left unpainted; then CurrentX = 0 and CurrentY
    // moves one line down. A text with line breaks prints one line after the
    // other the same way.
    void Print(const QString &text);
    // Only moves one line down (CurrentX = 0).
    void Print();

    // A straight line, a rectangle outline (Box) or a filled rectangle
    // (FilledBox) from (x1, y1) to (x2, y2), DrawWidth thick, in ForeColor.
    void Line(double x1, double y1, double x2, double y2, LineMode mode = LineMode::Line);
    // The same in the given colour.
    void Line(double x1, double y1, double x2, double y2, ColorValue colour,
              LineMode mode = LineMode::Line);
    // One dot of DrawWidth.
    void PSet(double x, double y, ColorValue colour);
    void PSet(double x, double y) { PSet(x, y, ForeColor); }
    // Clears to BackColor and moves to 0, 0.
    void Cls();

    // Twips in one device pixel, across and down. Drawing that shades one
    // twip at a time can draw once per pixel instead (see LineRuns.h). 1
    // where every twip must be kept, as in the recording used by tests.
    virtual double twipsPerPixelX() const { return 1; }
    virtual double twipsPerPixelY() const { return 1; }

protected:
    // What the back ends draw. Coordinates are twips exactly as the caller
    // gave them (corners in the caller's order); width is in device pixels.
    virtual void paintLine(double x1, double y1, double x2, double y2, ColorValue colour, int width,
                           LineMode mode) = 0;
    virtual void paintDot(double x, double y, ColorValue colour, int width) = 0;
    // (x, y) is the top left corner of the text's line box.
    virtual void paintText(double x, double y, const QString &text, const FontStyle &font,
                           ColorValue colour) = 0;
    virtual void paintClear(ColorValue colour) = 0;
};

} // namespace tavex::drawing
