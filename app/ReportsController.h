#pragma once

#include "base/gui/Printer.h"
#include "casestore/CaseEntries.h"
#include "reports/PrintedCase.h"
#include "reports/PrintedResults.h"

#include <functional>
#include <optional>

class QWidget;

namespace tavex {

struct Session;
class CaseController;

// The three commands of an open case that write or print it: "Exporta
// respostes", "Imprimeix respostes" and "Imprimeix resultats". Whatever
// fails (a folder, a file, the printer, the norms) is told with the
// system's text and the program goes on with the case on screen.
class ReportsController {
public:
    // `dialogParent` owns the message boxes (the main window); `printer` is
    // the printer setting read at start (see drawing::PrintTarget).
    ReportsController(Session &state, CaseController &cases, QWidget *dialogParent,
                      QString printer);

    // Writes the answers on the panels into the export folder after the
    // answer checks of saving; says where the file went.
    void ExportaRespostes();
    // Prints the answers on the panels, after the same checks.
    void ImprimeixRespostes();
    // Prints the results of the open case, from its one scoring: the
    // results page and the centile graph page.
    void ImprimeixResultats();

private:
    // The answer checks of saving; false (the refusal shown) on a fault.
    bool answersAccepted(const CaseEntries &entries);
    // Who the printed pages are about: the panels' team and name, the
    // stored case number. Nothing (the failure shown under `title`) when
    // the case cannot be read.
    std::optional<reports::PrintedCase> printedCase(const CaseEntries &entries,
                                                    const QString &title);

    Session &m_state;
    CaseController &m_cases;
    QWidget *m_dialogParent;
    QString m_printer;

    drawing::PrintTarget printTarget() const;
};

} // namespace tavex
