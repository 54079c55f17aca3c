#pragma once

namespace tavex {

// Gives every one-line text box of the program our own interface for
// assistive technology. Qt's own can loop for ever when asked for the word
// or sentence at the end of the text (where the caret is after typing), and
// reports each character as its own attribute run, so a screen reader leaves
// out the last character of a value ("120" as "12"). Ours answers every
// boundary query with TextBoundaries.h and gives the whole text as one run.
// A password box offers only stars. A box's focus is told before what the
// box does on taking it (FocusSpokenFirst.h), and the text events of boxes
// without the focus are kept back (UnfocusedTextQuiet.h). Safe to call more
// than once.
void installAccessibleLineEdits();

} // namespace tavex
