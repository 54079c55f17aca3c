// The real preview dialog, driven by keyboard: its commands can be reached
// and "Imprimeix" has the focus when it opens.
#include "base/gui/PrintDialog.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

using tavex::PrintDialog;

TEST(PrintDialog, OpensWithTheFocusOnPrintAndEveryCommandReachedByTab)
{
    TempDir temp;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(temp.path("prova.pdf"));
    std::optional<QString> focusedCommand; // the focused tool button's name
    int unreachable = 0;
    int commands = 0;
    // Looks once the dialog is up, then cancels it as Esc would.
    QTimer::singleShot(300, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (auto *button = qobject_cast<QToolButton *>(dialog->focusWidget()))
            focusedCommand = button->accessibleName();
        for (QToolButton *button : dialog->findChildren<QToolButton *>()) {
            ++commands;
            if (!(button->focusPolicy() & Qt::TabFocus))
                ++unreachable;
        }
        dialog->reject();
    });
    QWidget window; // the program's main window, at its usual size
    window.resize(1280, 960);
    window.show();
    EXPECT_FALSE(PrintDialog::exec(&window, printer, [](QPrinter &) {}));

    EXPECT_GT(commands, 0);
    EXPECT_EQ(unreachable, 0) << "commands Tab never reaches";
    ASSERT_TRUE(focusedCommand) << "no command of the dialog had the focus";
    EXPECT_EQ(*focusedCommand,
              QCoreApplication::translate("QPrintPreviewDialog", "Print").remove(u'&'));
}
