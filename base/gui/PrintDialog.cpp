#include "base/gui/PrintDialog.h"

#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tavex {
namespace {

PrintDialog::Answerer &answerer()
{
    static PrintDialog::Answerer handler;
    return handler;
}

// The preview draws on the printer through a picture engine; printing from
// the dialog asks for the same drawing on the printer's own engine.
bool isPreview(QPrinter &printer)
{
    const QPaintEngine *engine = printer.paintEngine();
    return engine && engine->type() == QPaintEngine::Picture;
}

} // namespace

void PrintDialog::setAnswerer(Answerer handler)
{
    answerer() = std::move(handler);
}

bool PrintDialog::exec(QWidget *parent, QPrinter &printer, const Preview &preview)
{
    if (answerer())
        return answerer()(printer, preview);

    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Impressió"));
    // The dialog's print button opens the system's print dialog and, once
    // that is accepted, asks for the pages on the chosen printer: the
    // caller prints them itself, one job per document, after this returns.
    bool chosen = false;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        if (isPreview(*target))
            preview(*target);
        else
            chosen = true;
    });
    return dialog.exec() == QDialog::Accepted && chosen;
}

} // namespace tavex
