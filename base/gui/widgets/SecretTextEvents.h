#pragma once

#include <QAccessible>
#include <memory>

namespace tavex {

// A box that hides what is typed (a key, a password) still reports each
// change of its text to assistive technology, and the toolkit's events carry
// the characters themselves: a screen reader would speak them as they are
// typed, deleted or pasted.

// Whether `event` tells a change of the text of such a box.
bool tellsSecretText(const QAccessibleEvent *event);

// The same change with every character as the box shows it to a screen
// reader (a star); null for a box that shows nothing, whose changes are
// not told at all. Only for an event tellsSecretText() accepts.
std::unique_ptr<QAccessibleEvent> withSecretMasked(const QAccessibleEvent *event);

} // namespace tavex
