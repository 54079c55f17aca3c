#pragma once

#include "base/drawing/FontStyle.h"

#include <QFont>

namespace tavex::drawing {

// Text measurement shared by every back end, so that a layout computed for
// the screen and for paper comes out the same. Everything is in twips: the
// font is set up in pixels of a one-pixel-per-twip coordinate system
// (20 twips to the point) with hinting off, so no device's resolution enters
// the figures.
class FontMetrics {
public:
    // The font to paint with inside a painter scaled to twips.
    static QFont qfont(const FontStyle &font);
    // The family the font system actually uses for the name ("Arial" gives
    // "Liberation Sans" on a system with the Liberation fonts).
    static QString resolvedFamily(const FontStyle &font);

    static double textWidth(const FontStyle &font, const QString &text);
    // One line: ascent + descent + leading.
    static double lineHeight(const FontStyle &font);
    // From the top of the line box to the baseline.
    static double ascent(const FontStyle &font);
};

} // namespace tavex::drawing
