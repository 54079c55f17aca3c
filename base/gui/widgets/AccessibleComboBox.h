#pragma once

namespace tavex {

// Makes assistive technology name a drop-down list by its accessible name
// (its caption) and read its chosen item as its value and as its text, and
// gives the list its items as children. Qt's own interface on Linux gives
// the chosen item as the name, so a screen reader would say "0 No respost,
// combo box" with no caption, and it tells a change of the chosen item in a
// way screen readers of this Qt version cannot follow. Ours moves the
// accessible focus to the new item while the list has the focus, so the new
// value is spoken as it changes, and to the chosen item of the opened list,
// so opening a list says its value. Lists without an accessible name keep Qt's
// interface. Safe to call more than once.
void installAccessibleComboBoxes();

} // namespace tavex
