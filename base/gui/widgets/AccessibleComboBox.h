#pragma once

namespace tavex {

// Makes assistive technology name a drop-down list by its accessible name
// (its caption), with the chosen item as its value. Qt's own interface on
// Linux gives the chosen item as the name, so a screen reader would say
// "0 No respost, combo box" with no caption. Lists without an accessible
// name keep Qt's interface. Safe to call more than once.
void installAccessibleComboBoxes();

} // namespace tavex
