#pragma once

namespace tavex {

// Return and Enter press the push button that has the focus, as Space does,
// in every window of the program: the command column, the panels, dialogs.
// A button that toggles (a check box, a push-button check box) is left to
// Space, and every other control (a text box, a list) keeps its own Return.
// Installed once on the application; installing again changes nothing.
void installReturnPressesButtons();

} // namespace tavex
