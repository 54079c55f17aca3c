#pragma once

#include <QStringList>

namespace tavex::drawing {
class Surface;
}

namespace tavex::search {

// The two paragraphs printed on the general data panel in search mode. Each
// starts with five blanks, its indent.
const QStringList &helpParagraphs();

// Left edge of every help line, and the margin kept on the right as well.
constexpr double HelpLeft = 500;

// Prints `paragraphs` on `surface` in its current font and colour, one after
// the other, the first line's top at `firstLineTop` (twips). Lines are at
// most round(ScaleWidth - 1000) twips wide and break after a blank, which is
// printed with its line. Returns the top of the line after the last one.
double printHelpText(drawing::Surface &surface, double firstLineTop,
                     const QStringList &paragraphs = helpParagraphs());

} // namespace tavex::search
