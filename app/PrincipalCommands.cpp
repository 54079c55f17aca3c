// The main window's mode machine: what each command does and the mode it
// enters. What a mode offers is the mode table's (Mode.h).
#include "app/DiscardQuestions.h"
#include "app/Principal.h"
#include "base/gui/Panel.h"
#include "base/gui/widgets/CommandButton.h"
#include "caselist/panels/Llistats.h"
#include "forms/panels/DGenerals.h"

namespace tavex {

void Principal::enterMode(Mode mode)
{
    const ModeControls &offered = modeControls(mode);
    m_tabs->enableOnly(offered.tabs);
    m_commands->showOnly(offered.commands);
    if (offered.marker)
        m_dGenerals->setTag(offered.marker());
    m_mode = mode;
}

void Principal::run(const std::function<void()> &procedure)
{
    if (procedure)
        procedure();
}

void Principal::runCommand(int index)
{
    switch (index) {
    case IntrodueixCasNou: introdueixCasNou(); break;
    case CercaCas: cercaCas(); break;
    case Cancella:
        if (!hasUnsavedEntries() || mayDiscardEntries(this))
            cancella();
        break;
    case Desa: desa(); break;
    case EsborraCas: esborraCas(); break;
    case ImprimeixResultats: run(m_procedures.ImprimeixResultats); break;
    case EditaCas: editaCas(); break;
    case VeuLlista: veuLlista(); break;
    case ExportaRespostes: run(m_procedures.ExportaRespostes); break;
    case ImprimeixRespostes: run(m_procedures.ImprimeixRespostes); break;
    default: break; // C1(5) has no command
    }
}

void Principal::introdueixCasNou()
{
    enterMode(Mode::NewCase);
    forgetPanelFocus();
    showTab(TabDGenerals);
}

void Principal::cercaCas()
{
    m_searchMatch.reset();
    enterMode(Mode::Search);
    showTab(TabDGenerals);
}

void Principal::cancella()
{
    run(m_procedures.NetejaCas);
    m_searchMatch.reset();
    m_tabs->clearChoice();
    enterMode(Mode::Start);
    hideVisiblePanels();
    // After the panels are hidden: hiding moves the focus among them.
    forgetPanelFocus();
}

void Principal::desa()
{
    // A refused or failed save leaves the entries on screen, in their mode.
    const QString marker = modeMarker();
    bool saved = false;
    if (marker == mode::casNou() && m_procedures.DesaCasNou)
        saved = m_procedures.DesaCasNou();
    else if (marker == mode::editar() && m_procedures.DesaCasEditat)
        saved = m_procedures.DesaCasEditat();
    if (saved)
        cancella();
}

void Principal::esborraCas()
{
    // A refused or failed delete leaves the case on screen, in edit mode.
    if (m_procedures.EsborraCas && m_procedures.EsborraCas())
        cancella();
}

void Principal::editaCas()
{
    if (m_searchMatch)
        openCase(*m_searchMatch);
}

void Principal::openCase(qint64 reference)
{
    if (m_procedures.CarregaCas && !m_procedures.CarregaCas(reference))
        return;
    // A case opened from the list puts the list away.
    if (!m_llistats->isHidden())
        m_llistats->hide();
    enterMode(Mode::Edit);
    forgetPanelFocus();
    showTab(TabDGenerals);
}

void Principal::veuLlista()
{
    enterMode(Mode::List);
    showTab(TabLlistats);
}

void Principal::hideVisiblePanels()
{
    for (Panel *p : m_panels)
        if (!p->isHidden())
            p->hide();
}

void Principal::forgetPanelFocus()
{
    for (Panel *p : m_panels)
        p->forgetFocus();
}

} // namespace tavex
