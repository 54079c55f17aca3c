#pragma once

#include <QString>

namespace tavex::drawing {

class Surface;

// `text` as it fits in `width` twips in the surface's current font: whole
// when it fits, otherwise cut after the last whole character that leaves
// room for "…", which ends it. Nothing but "…" (or nothing) when even one
// character does not fit.
QString fittedText(const Surface &surface, const QString &text, double width);

// Prints `text` at the current position, cut as above so that it ends
// before the right edge of the surface.
void printWithin(Surface &surface, const QString &text);

} // namespace tavex::drawing
