#pragma once

#include <QtGlobal>
#include <functional>

namespace tavex {

// The case procedures the main window's commands run. Each one reads and
// writes the panels and the shared state itself; an empty one does nothing.
// Saving, loading and deleting say whether they were done.
struct CaseProcedures {
    std::function<void()> NetejaCas;        // empty the case panels, close the open case
    std::function<bool(qint64)> CarregaCas; // open the case of a reference onto them
    std::function<bool()> DesaCasNou;       // add the case on the panels
    std::function<bool()> DesaCasEditat;    // store the panels into the open case
    std::function<bool()> EsborraCas;       // delete the open case, after asking
    // Whether the panels hold entries that closing the window would lose.
    std::function<bool()> DadesSenseDesar;
    std::function<void()> ExportaRespostes;
    std::function<void()> ImprimeixRespostes;
    std::function<void()> ImprimeixResultats;
};

} // namespace tavex
