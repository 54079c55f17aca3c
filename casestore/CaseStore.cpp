/*
 * Moves a case between the three entry panels and table Alumne for the main window's commands.
 * attach hooks the save, load and clear procedures onto the window's procedure table. A save
 * gathers the panels' entries, validates them and writes them either as a new row through
 * LlistaCasos or over the current row of CasActual. A refusal or an engine fault sets
 * ErrorValidacio in the shared state for the caller to see. A load reads CasActual, fills the
 * panels and enables the result and profile tabs.
 */
#include "casestore/CaseStore.h"

#include "casestore/CaseEntries.h"
#include "casestore/CaseRecord.h"
#include "casestore/CaseValidation.h"
#include "forms/DGenerals.h"
#include "forms/Descriptius.h"
#include "forms/Escales.h"
#include "shell/Principal.h"
#include "shell/PubSub.h"
#include "shell/ui/MessageBox.h"

#include <QDate>

namespace tavex {

// The year is passed in as a function, so that it is read at each save, not once when the store is
// built.
CaseStore::CaseStore(Principal &main, std::function<int()> currentYear)
    : m_main(main), m_currentYear(std::move(currentYear))
{
}

int CaseStore::systemYear() { return QDate::currentDate().year(); }

// The procedures capture `this`, so the store must outlive the main window's use of them.
void CaseStore::attach()
{
    CaseProcedures &procedures = m_main.procedures();
    procedures.DesaCasNou = [this] { DesaCasNou(); };
    procedures.DesaCasEditat = [this] { DesaCasEditat(); };
    procedures.CarregaCas = [this] { CarregaCas(); };
    procedures.NetejaCas = [this] { NetejaCas(); };
}

CaseEntries CaseStore::entries() const
{
    // Each panel fills its own part of the same CaseEntries.
    CaseEntries entries;
    m_main.dGenerals().readEntries(entries);
    m_main.descriptius().readEntries(entries);
    m_main.escales().readEntries(entries);
    return entries;
}

void CaseStore::refuse(const ValidationFault &fault)
{
    // Message and title are kept in the shared state as well as shown.
    PubSub &state = m_main.state();
    state.Missatge = fault.message;
    state.Titol = refusalTitle();
    MessageBox::warning(&m_main, state.Titol, state.Missatge);
    // A missing name sends the focus to the name field; an answer fault sends it to its scale row
    // and character position.
    if (fault.kind == ValidationFault::NameMissing)
        m_main.dGenerals().focusName();
    else
        m_main.escales().focusAnswer(fault.row, fault.position);
    state.ErrorValidacio = true;
}

void CaseStore::DesaCasNou() { save(Target::NewRow); }

void CaseStore::DesaCasEditat() { save(Target::CurrentRow); }

void CaseStore::save(Target target)
{
    PubSub &state = m_main.state();
    // Cleared first, so the flag tells only of this save.
    state.ErrorValidacio = false;
    const CaseEntries entries = this->entries();
    if (const auto fault = validateCase(entries)) {
        refuse(*fault);
        return;
    }
    // A new case is added through the case list; an edited case is written over the open one.
    db::Recordset *row = target == Target::NewRow ? state.LlistaCasos.get() : state.CasActual.get();
    try {
        // A missing recordset is reported through the same path as an engine fault.
        if (!row)
            throw db::DbError(0, QStringLiteral("No hi ha cap cas obert."));
        if (target == Target::NewRow)
            row->addNew();
        else
            row->edit();
        writeCase(*row, entries, m_currentYear());
        row->update();
    } catch (const db::DbError &error) {
        // The row is stored whole or not at all; the entries stay on screen
        // and the window in its mode, so that nothing typed is lost.
        if (row)
            row->cancelUpdate();
        MessageBox::critical(&m_main, QStringLiteral("Desa"),
                             QStringLiteral("No s'ha pogut desar el cas. Les dades que heu introduït "
                                            "continuen a la pantalla.\n\nMissatge del motor de dades: %1")
                                 .arg(error.engineText()));
        // Set on engine faults too, so the caller treats a failed write as a refused save.
        state.ErrorValidacio = true;
    }
}

void CaseStore::CarregaCas()
{
    PubSub &state = m_main.state();
    LoadedCase loaded;
    try {
        if (!state.CasActual)
            throw db::DbError(0, QStringLiteral("No hi ha cap cas obert."));
        loaded = readCase(*state.CasActual);
    } catch (const db::DbError &error) {
        MessageBox::critical(&m_main, QStringLiteral("TAVEX Anàlisi"),
                             QStringLiteral("No s'ha pogut llegir el cas.\n\nMissatge del motor de dades: %1")
                                 .arg(error.engineText()));
        // On failure the panels and tabs are left as they were.
        return;
    }
    m_main.dGenerals().showCase(loaded);
    m_main.descriptius().showCase(loaded);
    m_main.escales().showAnswers(loaded.answers);
    state.EdatCas = loaded.age;
    // The result and profile tabs open only after a case has been shown.
    m_main.setTabEnabled(Principal::TabResultats, true);
    m_main.setTabEnabled(Principal::TabPerfil, true);
}

void CaseStore::NetejaCas()
{
    m_main.dGenerals().clearEntries();
    m_main.descriptius().clearEntries();
    m_main.escales().clearAnswers();
    m_main.clearTabFaces();
}

} // namespace tavex
