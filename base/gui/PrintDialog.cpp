#include "base/gui/PrintDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>
#include <memory>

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

// The preview's commands are tool buttons that the keyboard never reaches,
// and nothing in the dialog has the focus: a screen reader says only the
// dialog's title. Tab now walks the commands, and "Imprimeix" has the focus
// as the dialog opens, so Return prints and Esc cancels.
void reachCommandsByKeyboard(QPrintPreviewDialog &dialog)
{
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    QToolButton *printButton = nullptr;
    for (QToolButton *button : dialog.findChildren<QToolButton *>()) {
        button->setFocusPolicy(Qt::StrongFocus);
        if (QAction *action = button->defaultAction()) {
            button->setAccessibleName(action->text().remove(u'&'));
            if (action->text().remove(u'&') == print)
                printButton = button;
        }
    }
    if (!printButton || !printButton->isVisible())
        return; // left in the tool bar's overflow menu: Tab still gets there
    printButton->setFocus(Qt::OtherFocusReason);
    // Drawing the pages gives the focus to the preview: take it back once.
    if (auto *pages = dialog.findChild<QPrintPreviewWidget *>()) {
        auto drawn = std::make_shared<QMetaObject::Connection>();
        *drawn = QObject::connect(pages, &QPrintPreviewWidget::previewChanged, printButton,
                                  [printButton, drawn] {
                                      QObject::disconnect(*drawn);
                                      printButton->setFocus(Qt::OtherFocusReason);
                                  });
    }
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
    // As large as the window it serves: a page can be read, and every
    // command of the tool bar shows.
    if (parent)
        dialog.resize(parent->window()->size());
    // Once shown: the dialog builds its tool bar and gives out the focus then.
    QTimer::singleShot(0, &dialog, [&dialog] { reachCommandsByKeyboard(dialog); });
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
