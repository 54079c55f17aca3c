#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace tavex {

// The system's print dialog with a preview: the user looks at the pages,
// then picks the printer, the copies, or printing to a PDF file. Every print
// dialog of the program goes through here, so that tests can answer it.
class PrintDialog {
public:
    // Draws every page of what is to be printed on the printer it is given
    // (the preview's).
    using Preview = std::function<void(QPrinter &)>;

    // Shows the preview drawn by `preview` with `printer` preselected. True
    // when the user chose to print: `printer` then holds the choice (the
    // printer or the PDF file, copies, paper) and nothing has been printed
    // yet. False when the user cancelled.
    static bool exec(QWidget *parent, QPrinter &printer, const Preview &preview);

    // Test hook: while set, no dialog is shown; the handler gets the printer
    // and the preview, may change the printer, and answers as the user would.
    using Answerer = std::function<bool(QPrinter &, const Preview &)>;
    static void setAnswerer(Answerer answerer);
};

} // namespace tavex
