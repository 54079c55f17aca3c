#include "app/MainWindowFactory.h"

namespace tavex {

WiredWindow buildMainWindow(PubSub &state, CaseController::Clock currentYear)
{
    WiredWindow wired;
    wired.window = std::make_unique<Principal>(state);
    Principal &window = *wired.window;
    wired.cases = std::make_unique<CaseController>(state, window.dGenerals(), window.descriptius(),
                                                   window.escales(), &window,
                                                   std::move(currentYear));
    CaseController &cases = *wired.cases;
    CaseProcedures &procedures = window.procedures();
    procedures.DesaCasNou = [&cases] { cases.DesaCasNou(); };
    procedures.DesaCasEditat = [&cases] { cases.DesaCasEditat(); };
    procedures.CarregaCas = [&cases] { return cases.CarregaCas(); };
    procedures.NetejaCas = [&cases] { cases.NetejaCas(); };
    procedures.EsborraCas = [&cases] { return cases.EsborraCas(); };
    procedures.DadesSenseDesar = [&cases] { return cases.hasUnsavedEntries(); };
    return wired;
}

} // namespace tavex
