#include "app/CaseController.h"

#include "casestore/CaseEntries.h"
#include "casestore/CaseName.h"
#include "casestore/CaseRecord.h"
#include "casestore/CaseValidation.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Descriptius.h"
#include "forms/panels/Escales.h"
#include "shell/PubSub.h"
#include "shell/gui/EngineError.h"
#include "shell/gui/MessageBox.h"

#include <QDate>

namespace tavex {
namespace {

QString deleteTitle()
{
    return QStringLiteral("Esborra el cas");
}

db::DbError noCaseOpen()
{
    return db::DbError(0, QStringLiteral("No hi ha cap cas obert."));
}

} // namespace

CaseController::CaseController(PubSub &state, DGenerals &general, Descriptius &descriptive,
                               Escales &answers, QWidget *dialogParent, Clock currentYear)
    : m_state(state), m_general(general), m_descriptive(descriptive), m_answers(answers),
      m_dialogParent(dialogParent), m_currentYear(std::move(currentYear)), m_baseline(entries())
{
}

int CaseController::systemYear()
{
    return QDate::currentDate().year();
}

CaseEntries CaseController::entries() const
{
    CaseEntries entries;
    m_general.readEntries(entries);
    m_descriptive.readEntries(entries);
    m_answers.readEntries(entries);
    return entries;
}

void CaseController::refuse(const ValidationFault &fault)
{
    MessageBox::warning(m_dialogParent, refusalTitle(), fault.message);
    if (fault.kind == ValidationFault::NameMissing)
        m_general.focusName();
    else
        m_answers.focusAnswer(fault.row, fault.position);
}

bool CaseController::DesaCasNou()
{
    return save(Target::NewRow);
}

bool CaseController::DesaCasEditat()
{
    return save(Target::CurrentRow);
}

bool CaseController::save(Target target)
{
    const CaseEntries entries = this->entries();
    if (const auto fault = validateCase(entries)) {
        refuse(*fault);
        return false;
    }
    db::Recordset *row =
        target == Target::NewRow ? m_state.LlistaCasos.get() : m_state.CasActual.get();
    try {
        if (!row)
            throw noCaseOpen();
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
        showEngineError(m_dialogParent, QStringLiteral("Desa"),
                        QStringLiteral("No s'ha pogut desar el cas. Les dades que heu introduït "
                                       "continuen a la pantalla."),
                        error);
        return false;
    }
    return true;
}

bool CaseController::CarregaCas()
{
    LoadedCase loaded;
    try {
        if (!m_state.CasActual)
            throw noCaseOpen();
        loaded = readCase(*m_state.CasActual);
    } catch (const db::DbError &error) {
        showEngineError(m_dialogParent, QStringLiteral("TAVEX Anàlisi"),
                        QStringLiteral("No s'ha pogut llegir el cas."), error);
        return false;
    }
    m_general.showCase(loaded);
    m_descriptive.showCase(loaded);
    m_answers.showAnswers(loaded.answers);
    m_state.EdatCas = loaded.age;
    m_baseline = entries();
    return true;
}

void CaseController::NetejaCas()
{
    m_general.clearEntries();
    m_descriptive.clearEntries();
    m_answers.clearAnswers();
    m_baseline = entries();
}

bool CaseController::hasUnsavedEntries() const
{
    return entries() != m_baseline;
}

bool CaseController::EsborraCas()
{
    db::Recordset *cas = m_state.CasActual.get();
    if (!cas)
        return false; // no case has been opened: nothing to delete
    try {
        const QString nom = storedName(cas->field(QStringLiteral("Inicials")).toString());
        const QString question = QStringLiteral("Voleu esborrar definitivament el cas de %1? "
                                                "Aquesta acció no es pot desfer.")
                                     .arg(nom);
        if (MessageBox::question(m_dialogParent, deleteTitle(), question, MessageBox::No)
            != MessageBox::Yes)
            return false;
        cas->deleteRow();
    } catch (const db::DbError &error) {
        // The case's entries stay on screen, still in edit mode.
        showEngineError(m_dialogParent, deleteTitle(),
                        QStringLiteral("No s'ha pogut esborrar el cas."), error);
        return false;
    }
    return true;
}

} // namespace tavex
