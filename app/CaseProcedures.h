#pragma once

#include <functional>

namespace tavex {

// The case procedures the main window's commands run. Each one reads and
// writes the panels and the shared state itself; an empty one does nothing.
// Saving, loading and deleting say whether they were done.
struct CaseProcedures {
    std::function<void()> NetejaCas;     // empty the case panels
    std::function<bool()> CarregaCas;    // fill them from CasActual
    std::function<bool()> DesaCasNou;    // add the case on the panels
    std::function<bool()> DesaCasEditat; // store the panels into CasActual
    std::function<bool()> EsborraCas;    // delete CasActual, after asking
    // Whether the panels hold entries that closing the window would lose.
    std::function<bool()> DadesSenseDesar;
    std::function<void()> ExportaRespostes;
    std::function<void()> ImprimeixRespostes;
    std::function<void()> ImprimeixResultats;
};

} // namespace tavex
