#include "app/MainWindowFactory.h"

#include "app/ReportsController.h"
#include "scoring/Perfil.h"
#include "shell/DesignBinding.h"

#include <QLabel>

namespace tavex {

WiredWindow buildMainWindow(PubSub &state, CaseController::Clock currentYear)
{
    WiredWindow wired;
    wired.window = std::make_unique<Principal>(state);
    Principal &window = *wired.window;
    wired.cases =
        std::make_unique<CaseController>(state, window.dGenerals(), window.descriptius(),
                                         window.escales(), &window, std::move(currentYear));
    CaseController &cases = *wired.cases;
    CaseProcedures &procedures = window.procedures();
    procedures.DesaCasNou = [&cases] { cases.DesaCasNou(); };
    procedures.DesaCasEditat = [&cases] { cases.DesaCasEditat(); };
    procedures.CarregaCas = [&cases] { return cases.CarregaCas(); };
    procedures.NetejaCas = [&cases] { cases.NetejaCas(); };
    procedures.EsborraCas = [&cases] { return cases.EsborraCas(); };
    procedures.DadesSenseDesar = [&cases] { return cases.hasUnsavedEntries(); };
    // After a save, the window says for a moment which case was stored.
    cases.setSavedHandler([&window](const QString &caseName) {
        window.showNotice(QStringLiteral("Cas desat: %1").arg(caseName));
    });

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
    auto reports = std::make_shared<ReportsController>(state, cases, &window, perfilColumns);
    procedures.ExportaRespostes = [reports] { reports->ExportaRespostes(); };
    procedures.ImprimeixRespostes = [reports] { reports->ImprimeixRespostes(); };
    procedures.ImprimeixResultats = [reports] { reports->ImprimeixResultats(); };
    return wired;
}

} // namespace tavex
