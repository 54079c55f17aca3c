#pragma once

#include <functional>

namespace tavex {

class Principal;
struct CaseEntries;
struct ValidationFault;

// Moves a case between the three entry panels and table Alumne: the save,
// load and clear procedures that the main window's commands run.
class CaseStore {
public:
    // `currentYear` gives the calendar year at the moment of saving.
    explicit CaseStore(Principal &main, std::function<int()> currentYear = systemYear);

    // Hooks the procedures onto the main window's commands.
    void attach();

    // Adds the case on the panels as a new row (through LlistaCasos).
    void DesaCasNou();
    // Rewrites the current row of CasActual with the case on the panels.
    void DesaCasEditat();
    // Shows the current row of CasActual on the panels.
    void CarregaCas();
    // Empties the panels.
    void NetejaCas();

    // What the three panels hold now.
    CaseEntries entries() const;
    // Shows a refusal, then brings the faulty entry to the front with the focus on it.
    void refuse(const ValidationFault &fault);

    static int systemYear();

private:
    enum class Target { NewRow, CurrentRow };
    void save(Target target);

    Principal &m_main;
    std::function<int()> m_currentYear;
};

} // namespace tavex
