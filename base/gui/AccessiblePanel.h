#pragma once

namespace tavex {

// Gives every panel our own interface for assistive technology: a panel
// named by its accessible name (the tab caption the window gives it), and
// not showing while another panel lies over it. Panels are raised over one
// another rather than hidden, so without this a screen reader's review of
// the window reads the controls of every panel behind the front one.
// Safe to call more than once.
void installAccessiblePanels();

} // namespace tavex
