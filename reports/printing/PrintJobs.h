#pragma once

#include "casestore/CaseEntries.h"
#include "reports/PrintedResults.h"
#include "shell/gui/Printer.h"

#include <vector>

class QWidget;

// The printed documents sent to the printer (or to PDF files in the data
// folder's print folder when there is no printer), and what the user is
// told about where they went.

namespace tavex::reports {

// The answers sheet as one document.
drawing::PrintOutcome printAnswersSheet(const drawing::PrintTarget &target,
                                        const CaseEntries &entries);

// The results page, then the centile graph page, as two documents.
std::vector<drawing::PrintOutcome> printResults(const drawing::PrintTarget &target,
                                                const ResultsReport &report,
                                                const PerfilColumns &columns);

// Title of the box that tells where printed documents went.
QString printTitle();

// One box after a command that printed: the failures with the system's
// text, or the PDF files written. A document sent to a printer needs no
// word; nothing is shown when every document went to one.
void tellPrintOutcomes(QWidget *parent, const std::vector<drawing::PrintOutcome> &outcomes);

} // namespace tavex::reports
