#pragma once

class QWidget;

namespace tavex {

class Panel;

// Moves the focus from the focused control of `window` to the next (or
// previous) one that takes Tab, skipping the controls of every panel but
// `front`, which covers them. Gives false when the focus is not in the
// window, for the toolkit's own step.
bool stepFocusPastCoveredPanels(QWidget &window, const Panel *front, bool next);

} // namespace tavex
