#pragma once

namespace tavex {

// Tells assistive technology of a text box's focus before the box reacts to
// it. Taking the focus, a box selects or moves its text and reports that
// first; a screen reader then takes the box as focused without a focus
// event of its own, and says neither its name nor its value. Needs the
// application object; safe to call more than once.
void installFocusSpokenFirst();

} // namespace tavex
