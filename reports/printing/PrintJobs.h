#pragma once

#include "base/gui/Printer.h"
#include "casestore/CaseEntries.h"
#include "reports/PrintedCase.h"
#include "reports/PrintedResults.h"

#include <functional>
#include <vector>

class QWidget;

// The printed documents and where they go. Unless the printer setting
// forces a destination, a print command opens the print dialog with a
// preview of its pages, the default printer preselected or, without one, a
// PDF file in the print folder (made before the dialog opens); each
// document then goes as its own job (or PDF file). With the setting ("pdf"
// or a printer's name) the documents go straight to PDF files in the print
// folder or to the printer named, with no dialog. Every page carries a
// footer that says whose it is.

namespace tavex::reports {

// One document: its name in file names ("respostes"…) and how it is drawn.
struct PrintDocument {
    QString name;
    std::function<void(drawing::Printer &)> draw;
};

// Prints `documents` about `who` as described above. Nothing (an empty
// list) when the user cancelled the dialog.
std::vector<drawing::PrintOutcome> printDocuments(QWidget *dialogParent,
                                                  const drawing::PrintTarget &target,
                                                  const PrintedCase &who,
                                                  const std::vector<PrintDocument> &documents);

// The answers sheet as one document.
std::vector<drawing::PrintOutcome> printAnswersSheet(QWidget *dialogParent,
                                                     const drawing::PrintTarget &target,
                                                     const PrintedCase &who,
                                                     const CaseEntries &entries);

// The results page, then the centile graph page, as two documents.
std::vector<drawing::PrintOutcome> printResults(QWidget *dialogParent,
                                                const drawing::PrintTarget &target,
                                                const PrintedCase &who, const ResultsReport &report,
                                                const PerfilColumns &columns);

// The PDF file for document `index` of a command whose first document the
// user sent to `chosen`: that file itself for the first; for the others the
// same name with the first document's name replaced by theirs, or theirs
// added before ".pdf".
QString pdfFileFor(const QString &chosen, const std::vector<PrintDocument> &documents,
                   std::size_t index);

// Title of the box that tells where printed documents went.
QString printTitle();

// One box after a command that printed: the failures with the system's
// text, or the PDF files written. A document sent to a printer needs no
// word; nothing is shown when every document went to one.
void tellPrintOutcomes(QWidget *parent, const std::vector<drawing::PrintOutcome> &outcomes);

} // namespace tavex::reports
