#include "app/MainWindowFactory.h"

#include "app/ReportsController.h"
#include "scoring/panels/Perfil.h"
#include "shell/gui/DesignBinding.h"

#include <QLabel>

namespace tavex {

WiredWindow buildMainWindow(PubSub &state, CaseController::Clock currentYear,
                            const QString &printer)
{
    WiredWindow wired;
    wired.window = std::make_unique<Principal>(state);
    Principal &window = *wired.window;
    wired.cases =
        std::make_unique<CaseController>(state, window.dGenerals(), window.descriptius(),
                                         window.escales(), &window, std::move(currentYear));
    CaseController &cases = *wired.cases;
    CaseProcedures &procedures = window.procedures();
    procedures.DesaCasNou = [&cases] { return cases.DesaCasNou(); };
    procedures.DesaCasEditat = [&cases] { return cases.DesaCasEditat(); };
    procedures.CarregaCas = [&cases] { return cases.CarregaCas(); };
    procedures.NetejaCas = [&cases] { cases.NetejaCas(); };
    procedures.EsborraCas = [&cases] { return cases.EsborraCas(); };
    procedures.DadesSenseDesar = [&cases] { return cases.hasUnsavedEntries(); };

    // The commands own the reports controller: it lives as long as they do.
    // The printed prediction table takes its columns from the profile panel
    // as it stands.
    const Perfil &perfil = window.perfil();
    auto perfilColumns = [&perfil] {
        reports::PerfilColumns columns;
        columns.scaleWidth = perfil.placement().width;
        for (int i = 0; i < int(columns.labels.size()); ++i) {
            const layout::ControlGeometry &box = perfil.design().geometry(indexed("Label1", i));
            columns.labels[std::size_t(i)] = {perfil.Label1(i)->text(), box.left, box.width};
        }
        return columns;
    };
    auto reports =
        std::make_shared<ReportsController>(state, cases, &window, printer, perfilColumns);
    procedures.ExportaRespostes = [reports] { reports->ExportaRespostes(); };
    procedures.ImprimeixRespostes = [reports] { reports->ImprimeixRespostes(); };
    procedures.ImprimeixResultats = [reports] { reports->ImprimeixResultats(); };
    return wired;
}

} // namespace tavex
