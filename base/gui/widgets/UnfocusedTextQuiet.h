#pragma once

#include <QAccessible>

namespace tavex {

// Keeps from assistive technology the text events (caret, selection,
// text changed) of controls without the keyboard focus: the boxes a case
// fills while its panel is hidden, those a new case clears. Nobody reads
// them, and a screen reader that gets to them once the box has taken the
// focus (it reads the box's state then, not when they were sent) takes the
// box as focused without saying it. Events a screen reader has no use for
// (NeedlessEvents.h) are kept back too, and the description of the focused
// box, when typing changes it, is told once the keys pause. The text events of a password box
// go with stars for its characters (SecretTextEvents.h). Every other event
// goes on unchanged.
// Safe to call more than once.
void installUnfocusedTextQuiet();

// `control`'s focus was told before the control handled it: the focus event
// Qt sends once the control has handled it, within this turn of the event
// loop, is kept back.
void focusToldEarly(QObject *control);

// Where the events that go on are delivered instead of the platform's
// bridge (null: the bridge again). For tests, which record them.
void setAccessibleEventSink(QAccessible::UpdateHandler sink);

} // namespace tavex
