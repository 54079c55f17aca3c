#pragma once

#include "app/CaseController.h"
#include "app/ImportController.h"
#include "app/ListExportController.h"
#include "app/Principal.h"

#include <memory>

namespace tavex {

struct Session;

// The main window with the case procedures attached to its commands: what
// the program runs and what the tests drive. The window goes after the
// controller, which works on its panels.
struct WiredWindow {
    std::unique_ptr<Principal> window;
    std::unique_ptr<CaseController> cases;
    // "Exporta la llista…" of the case list.
    std::unique_ptr<ListExportController> listExport;
    // "Importa casos…" of the case list.
    std::unique_ptr<ImportController> caseImport;
};

// `printer` is the printer setting the program read at start: "" for the
// default printer, "pdf", or a printer's name (see drawing::PrintTarget).
// Also makes Return press the focused button everywhere (see
// ReturnPressesButtons.h).
WiredWindow buildMainWindow(Session &state, CaseController::Clock now = CaseController::systemClock,
                            const QString &printer = {});

} // namespace tavex
