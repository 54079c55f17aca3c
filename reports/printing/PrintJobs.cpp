/*
 * Sends a case's printed documents to a printer or to PDF files, each document as its own job.
 * printDocuments either goes straight to the destination named in the target's printer setting, or
 * opens the print dialog with a preview of every document. After the dialog, each document is
 * printed to the chosen printer or, when PDF was chosen, to its own file named by pdfFileFor.
 * Printing stops at the first document that fails. tellPrintOutcomes then turns the list of
 * outcomes into at most one message box. printAnswersSheet and printResults wrap their drawing
 * functions as documents.
 */
#include "reports/printing/PrintJobs.h"

#include "base/gui/MessageBox.h"
#include "base/gui/PrintDialog.h"
#include "reports/AnswersSheet.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

namespace tavex::reports {

namespace {

// Every document starts in the lowest print quality.
constexpr int DraftQuality = -1;

// Draws document `document` on `printer`, its footer on every page, and
// ends it.
drawing::PrintOutcome printOne(drawing::Printer &printer, const PrintDocument &document,
                               const PrintedCase &who, const QString &footer)
{
    // The name, footer and quality are set again for each document, since one Printer can carry
    // several documents in turn. EndDoc ends the job and gives its outcome.
    printer.setDocumentName(printedDocumentName(who, document.name));
    printer.setFooter({footer, 1});
    printer.PrintQuality = DraftQuality;
    document.draw(printer);
    return printer.EndDoc();
}

// Straight to the destination the printer setting names, no dialog.
std::vector<drawing::PrintOutcome> printForced(const drawing::PrintTarget &target,
                                               const PrintedCase &who,
                                               const std::vector<PrintDocument> &documents,
                                               const QString &footer)
{
    std::vector<drawing::PrintOutcome> outcomes;
    // In the forced path, one Printer serves every document, each one closed by its own EndDoc.
    drawing::Printer printer(target);
    for (const PrintDocument &document : documents) {
        outcomes.push_back(printOne(printer, document, who, footer));
        // A printer that refused one document will not take the next.
        if (!outcomes.back().ok)
            break;
    }
    return outcomes;
}

} // namespace

QString pdfFileFor(const QString &chosen, const std::vector<PrintDocument> &documents,
                   std::size_t index)
{
    // The first document, or an empty list, keeps the file the user chose.
    if (index == 0 || documents.empty())
        return chosen;
    const QFileInfo file(chosen);
    QString name = file.fileName();
    // With documents named a and b, "x-a-1.pdf" becomes "x-b-1.pdf", "out.pdf" becomes
    // "out-b.pdf", and "out" becomes "out-b". Only the last "-a-" in the name is replaced.
    const QString first = u'-' + documents.front().name + u'-';
    const QString own = u'-' + documents[index].name;
    const qsizetype at = name.lastIndexOf(first);
    if (at >= 0) {
        name.replace(at, first.size(), own + u'-');
    } else if (name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        // The test ignores case, so ".PDF" also gets the name inserted before it.
        name.insert(name.size() - 4, own);
    } else {
        name += own;
    }
    return file.dir().filePath(name);
}

std::vector<drawing::PrintOutcome> printDocuments(QWidget *dialogParent,
                                                  const drawing::PrintTarget &target,
                                                  const PrintedCase &who,
                                                  const std::vector<PrintDocument> &documents)
{
    // The footer is made once, so every document and the preview carry the same date.
    const QString footer = pageFooterText(who, QDate::currentDate());
    if (documents.empty())
        return {};
    // A setting made only of spaces counts as none, and the dialog opens.
    if (!target.printer.trimmed().isEmpty())
        return printForced(target, who, documents, footer);

    // The default printer preselected; without one, a PDF file in the
    // print folder, named as the forced PDFs are. The dialog refuses a file
    // it cannot write, so the folder is made before it is offered (and
    // taken away again, still empty, when the user cancels).
    QPrinter chosen(QPrinter::HighResolution);
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    const QString printFolder = QDir::cleanPath(target.pdfFolder);
    bool madeFolder = false;
    if (defaultPrinter.isNull()) {
        // This is recorded before the folder is made, so a cancel only removes a folder this call
        // created.
        madeFolder = !QFileInfo::exists(printFolder);
        drawing::PrintOutcome failed;
        // The failure is returned as one PDF outcome, so tellPrintOutcomes reports it with the
        // folder's path.
        if (!drawing::Printer::makePdfFolder(printFolder, &failed.error)) {
            failed.ok = false;
            failed.printed = true;
            failed.toPdf = true;
            failed.destination = printFolder;
            return {failed};
        }
        chosen.setOutputFormat(QPrinter::PdfFormat);
        const QString stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // pdfFileFor derives the file names of the other documents from this name.
        chosen.setOutputFileName(QDir(printFolder)
                                     .filePath(printedDocumentName(who, documents.front().name)
                                               + u'-' + stamp + QStringLiteral(".pdf")));
    } else {
        chosen.setPrinterName(defaultPrinter.printerName());
    }
    chosen.setPageLayout(drawing::Printer::paperLayoutOn(chosen));
    chosen.setDocName(printedDocumentName(who, documents.front().name));

    // The preview: every document, one after the other, each page with its
    // footer.
    const PrintDialog::Preview preview = [&](QPrinter &previewed) {
        drawing::Printer printer(previewed);
        for (std::size_t i = 0; i < documents.size(); ++i) {
            if (i > 0)
                printer.NewPage();
            printer.setFooter({footer, 1});
            documents[i].draw(printer);
        }
        printer.EndDoc();
    };
    if (!PrintDialog::exec(dialogParent, chosen, preview)) {
        if (madeFolder)
            QDir().rmdir(printFolder); // only when nothing went into it
        return {};
    }

    std::vector<drawing::PrintOutcome> outcomes;
    // The choice is read from the dialog's printer after it closes, since the user may have
    // switched between a printer and PDF.
    const bool toPdf = chosen.outputFormat() == QPrinter::PdfFormat;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        if (toPdf) {
            // Written by the program itself, so that the file is private.
            drawing::Printer printer(target);
            // Index 0 gets exactly the file chosen in the dialog.
            printer.setPdfFile(pdfFileFor(chosen.outputFileName(), documents, i));
            outcomes.push_back(printOne(printer, documents[i], who, footer));
        } else {
            // A new Printer for each document on the dialog's QPrinter makes each document a
            // separate job.
            drawing::Printer printer(chosen);
            outcomes.push_back(printOne(printer, documents[i], who, footer));
        }
        // After a failure, the failed outcome is the last in the list and no further document is
        // tried.
        if (!outcomes.back().ok)
            break;
    }
    return outcomes;
}

std::vector<drawing::PrintOutcome> printAnswersSheet(QWidget *dialogParent,
                                                     const drawing::PrintTarget &target,
                                                     const PrintedCase &who,
                                                     const CaseEntries &entries)
{
    // The lambda holds `entries` by reference, which is valid because printDocuments draws before
    // returning.
    return printDocuments(dialogParent, target, who,
                          {{AnswersDocument, [&](drawing::Printer &printer) {
                                drawAnswersSheet(printer, entries);
                            }}});
}

std::vector<drawing::PrintOutcome> printResults(QWidget *dialogParent,
                                                const drawing::PrintTarget &target,
                                                const PrintedCase &who, const ResultsReport &report,
                                                const PerfilColumns &columns)
{
    return printDocuments(dialogParent, target, who,
                          {{ResultsDocument,
                            [&](drawing::Printer &printer) {
                                // The results page is laid out to the width of the printer it is
                                // drawn on.
                                drawResultsPage(printer, report, columns, printer.Width());
                            }},
                           {GraphsDocument, [&](drawing::Printer &printer) {
                                drawCentilGraphPage(printer, report);
                            }}});
}

QString printTitle()
{
    return QStringLiteral("Impressió");
}

void tellPrintOutcomes(QWidget *parent, const std::vector<drawing::PrintOutcome> &outcomes)
{
    QStringList errors;
    QStringList files;
    // A failure is listed by its error text, and a successful PDF by its file. A successful
    // document sent to a printer adds nothing.
    for (const drawing::PrintOutcome &o : outcomes) {
        if (!o.ok)
            errors << o.error;
        else if (o.printed && o.toPdf)
            files << QDir::toNativeSeparators(o.destination);
    }
    if (!errors.isEmpty()) {
        QString text = QStringLiteral("No s'ha pogut imprimir.\n") + errors.join(u'\n');
        // Files already written before a failure are listed in the same error box, so the user
        // knows they exist.
        if (!files.isEmpty())
            text += QStringLiteral("\n\nS'ha desat en PDF:\n") + files.join(u'\n');
        MessageBox::critical(parent, printTitle(), text);
        return;
    }
    if (files.isEmpty())
        return;
    // The wording is singular for one file and plural for several.
    const QString text =
        files.size() == 1
            ? QStringLiteral("El document s'ha desat en PDF a l'arxiu:\n") + files.front()
            : QStringLiteral("Els documents s'han desat en PDF als arxius:\n") + files.join(u'\n');
    MessageBox::information(parent, printTitle(), text);
}

} // namespace tavex::reports
