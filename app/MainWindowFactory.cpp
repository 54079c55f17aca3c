#include "app/MainWindowFactory.h"

#include "app/ReportsController.h"
#include "base/gui/widgets/ReturnPressesButtons.h"
#include "caselist/panels/Llistats.h"

namespace tavex {

WiredWindow buildMainWindow(Session &state, CaseController::Clock now, const QString &printer)
{
    // Return presses the focused button in every window of the program.
    installReturnPressesButtons();
    WiredWindow wired;
    wired.window = std::make_unique<Principal>(state);
    Principal &window = *wired.window;
    wired.cases = std::make_unique<CaseController>(state, window.dGenerals(), window.descriptius(),
                                                   window.escales(), &window, std::move(now));
    CaseController &cases = *wired.cases;
    CaseProcedures &procedures = window.procedures();
    procedures.DesaCasNou = [&cases] { return cases.DesaCasNou(); };
    procedures.DesaCasEditat = [&cases] { return cases.DesaCasEditat(); };
    procedures.CarregaCas = [&cases](qint64 reference) { return cases.CarregaCas(reference); };
    procedures.NetejaCas = [&cases] { cases.NetejaCas(); };
    procedures.EsborraCas = [&cases] { return cases.EsborraCas(); };
    procedures.DadesSenseDesar = [&cases] { return cases.hasUnsavedEntries(); };
    // After a save or a delete, the window says for a moment which case
    // was stored or removed.
    cases.setOutcomeHandler([&window](const QString &outcome) { window.showNotice(outcome); });

    // The results panels and the printed results read the one scoring of
    // the open case, made when it was opened or saved.
    window.setCaseSource([&cases] { return cases.openCase(); });

    // The commands own the reports controller: it lives as long as they do.
    auto reports = std::make_shared<ReportsController>(state, cases, &window, printer);
    procedures.ExportaRespostes = [reports] { reports->ExportaRespostes(); };
    procedures.ImprimeixRespostes = [reports] { reports->ImprimeixRespostes(); };
    procedures.ImprimeixResultats = [reports] { reports->ImprimeixResultats(); };

    wired.listExport = std::make_unique<ListExportController>(state, &window);
    ListExportController *listExport = wired.listExport.get();
    QObject::connect(&window.llistats(), &Llistats::exportRequested, &window,
                     [listExport](const std::vector<qint64> &references) {
                         listExport->exportList(references);
                     });

    wired.caseImport = std::make_unique<ImportController>(state, &window);
    ImportController *caseImport = wired.caseImport.get();
    // The list is where the command is: it shows the cases added.
    caseImport->setCasesAdded([&window] { window.llistats().reload(); });
    QObject::connect(&window.llistats(), &Llistats::importRequested, &window,
                     [caseImport] { caseImport->importCases(); });
    return wired;
}

} // namespace tavex
