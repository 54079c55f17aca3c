#pragma once

class QAccessibleEvent;

namespace tavex {

// Events a screen reader has no use for, each of which it still has to
// take in while the keys typed meanwhile wait on it.

// About one of the widgets an item view is built of (its viewport, its
// header views, the holders of its scroll bars) rather than the view.
// Assistive technology knows a view by its cells and header cells only:
// the toolkit's table does not count these widgets among its children,
// and warns each time a screen reader asks where one of them lies.
bool isAboutItemViewPart(const QAccessibleEvent *event);

// A control hidden with the panel or group it lies on: the event of that
// parent, which comes after, says the whole of it.
bool hidesWithItsParent(const QAccessibleEvent *event);

// A name or description set again to what a screen reader was last told
// (a case shown again marks every box of its rows anew).
bool repeatsWhatWasTold(QAccessibleEvent *event);

} // namespace tavex
