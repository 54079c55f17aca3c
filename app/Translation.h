#pragma once

class QCoreApplication;

namespace tavex {

// Loads Qt's own Catalan translation into `app`, so that the toolkit's
// standard menus and dialogs (a text box's context menu, a file dialog) read
// in Catalan like the rest of the program. False when the translation is not
// installed: those texts then stay in English and nothing else changes.
bool installCatalanTranslation(QCoreApplication &app);

} // namespace tavex
