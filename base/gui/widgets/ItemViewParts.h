#pragma once

class QObject;

namespace tavex {

// Whether `object` is one of the widgets an item view is built of (its
// viewport, its header views, the holders of its scroll bars) rather than
// the view. Assistive technology knows a view by its cells and header
// cells only: the toolkit's table does not count these widgets among its
// children, and warns each time a screen reader asks where one of them is.
bool isItemViewPart(const QObject *object);

} // namespace tavex
