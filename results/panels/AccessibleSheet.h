#pragma once

namespace tavex {

// Gives the results panel an interface for assistive technology that shows
// its drawn sheet as a list: one item per line the eye reads (heading,
// notices, a scale with its figures, a small chart), each with its text and
// the place where it is drawn, so that a screen reader walks the sheet line
// by line and its review of the screen finds each line where it lies. The
// panel's current line is the item with the focus. Safe to call more than
// once.
void installAccessibleSheet();

} // namespace tavex
