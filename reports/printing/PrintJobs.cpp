#include "reports/printing/PrintJobs.h"

#include "reports/AnswersSheet.h"
#include "shell/gui/MessageBox.h"

#include <QDir>
#include <QStringList>

namespace tavex::reports {

namespace {

// Every document starts in the lowest print quality.
constexpr int DraftQuality = -1;

} // namespace

drawing::PrintOutcome printAnswersSheet(const drawing::PrintTarget &target,
                                        const CaseEntries &entries)
{
    drawing::Printer printer(target);
    printer.PrintQuality = DraftQuality;
    drawAnswersSheet(printer, entries);
    return printer.EndDoc();
}

std::vector<drawing::PrintOutcome> printResults(const drawing::PrintTarget &target,
                                                const ResultsReport &report,
                                                const PerfilColumns &columns)
{
    std::vector<drawing::PrintOutcome> outcomes;
    drawing::Printer printer(target);
    printer.PrintQuality = DraftQuality;
    drawResultsPage(printer, report, columns, printer.Width());
    outcomes.push_back(printer.EndDoc());
    // A printer that refused the first page will not take the second.
    if (!outcomes.back().ok)
        return outcomes;
    printer.PrintQuality = DraftQuality;
    drawCentileGraphPage(printer, report);
    outcomes.push_back(printer.EndDoc());
    return outcomes;
}

QString printTitle()
{
    return QStringLiteral("Impressió");
}

void tellPrintOutcomes(QWidget *parent, const std::vector<drawing::PrintOutcome> &outcomes)
{
    QStringList errors;
    QStringList files;
    for (const drawing::PrintOutcome &o : outcomes) {
        if (!o.ok)
            errors << o.error;
        else if (o.printed && o.toPdf)
            files << QDir::toNativeSeparators(o.destination);
    }
    if (!errors.isEmpty()) {
        QString text = QStringLiteral("No s'ha pogut imprimir.\n") + errors.join(u'\n');
        if (!files.isEmpty())
            text += QStringLiteral("\n\nS'ha desat en PDF:\n") + files.join(u'\n');
        MessageBox::critical(parent, printTitle(), text);
        return;
    }
    if (files.isEmpty())
        return;
    const QString text =
        files.size() == 1
            ? QStringLiteral("El document s'ha desat en PDF a l'arxiu:\n") + files.front()
            : QStringLiteral("Els documents s'han desat en PDF als arxius:\n") + files.join(u'\n');
    MessageBox::information(parent, printTitle(), text);
}

} // namespace tavex::reports
