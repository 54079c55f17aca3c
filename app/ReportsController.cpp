/*
 * Runs the open case's export and print commands, each reading the panels' entries from the
 * CaseController and the stored case it loaded. Export and answer printing first pass the answer
 * checks of saving, whose refusal the controller shows. Results printing skips them and instead
 * needs the scoring made when the case was opened and an open norms database. Each failure ends in
 * a message box under the command's title and returns without touching the case. The stored case
 * supplies the reference number, and for export the Edat cell, which the panels lack; without a
 * stored case the command stops.
 */
#include "app/ReportsController.h"

#include "app/CaseController.h"
#include "base/database/DbError.h"
#include "base/datafolder/Session.h"
#include "base/gui/EngineError.h"
#include "base/gui/MessageBox.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseName.h"
#include "casestore/CaseRecord.h"
#include "casestore/CaseValidation.h"
#include "reports/AnswersExport.h"
#include "reports/printing/PrintJobs.h"

#include <optional>

namespace tavex {
namespace {

// The error used when no stored case is loaded, so the engine-error box has a DbError to show even
// though no database call failed.
db::DbError noCaseOpen()
{
    return db::DbError(db::ErrorKind::Other, QStringLiteral("No hi ha cap cas obert."));
}

} // namespace

ReportsController::ReportsController(Session &state, CaseController &cases, QWidget *dialogParent,
                                     QString printer)
    : m_state(state), m_cases(cases), m_dialogParent(dialogParent), m_printer(std::move(printer))
{
}

// Prints go to the data paths' print folder with the printer setting kept since construction.
drawing::PrintTarget ReportsController::printTarget() const
{
    return {m_state.paths.printFolder(), m_printer};
}

bool ReportsController::answersAccepted(const CaseEntries &entries)
{
    // A fault from checkAnswers is shown by CaseController::refuse rather than here, so callers
    // only need to return on false.
    if (const auto fault = checkAnswers(entries.answers)) {
        m_cases.refuse(*fault);
        return false;
    }
    return true;
}

void ReportsController::ExportaRespostes()
{
    // One copy of the entries is taken, so the checks and the export see the same values.
    const CaseEntries entries = m_cases.entries();
    if (!answersAccepted(entries))
        return;
    reports::AnswersExport data;
    data.eap = entries.eap;
    data.nom = storedName(entries.name);
    data.anyNaixement = entries.birthYear;
    data.answers = entries.answers;
    const QString title = QStringLiteral("Exporta respostes");
    // The stored case is looked up only after the checks, so a missing case is reported only for
    // answers that already passed them.
    const LoadedCase *stored = m_cases.storedCase();
    if (!stored) {
        showEngineError(m_dialogParent, title, QStringLiteral("No s'ha pogut llegir el cas."),
                        noCaseOpen());
        return;
    }
    data.referencia = stored->referencia;
    // The age comes from the stored row's Edat cell through storedNumber, not from the panels.
    data.edat = storedNumber(stored->row.at(alumne::Edat));
    const reports::ExportOutcome outcome =
        reports::writeAnswersExport(m_state.paths.exportFolder(), data);
    // On a write failure the outcome's error text follows a fixed first line; nothing written
    // earlier is undone here.
    if (!outcome.ok) {
        MessageBox::critical(m_dialogParent, title,
                             QStringLiteral("No s'han pogut exportar les respostes.\n")
                                 + outcome.error);
        return;
    }
    // The success message names the path the export wrote to.
    MessageBox::information(m_dialogParent, reports::exportDoneTitle(),
                            reports::exportDoneMessage(data.nom, outcome.path));
}

void ReportsController::ImprimeixRespostes()
{
    const CaseEntries entries = m_cases.entries();
    if (!answersAccepted(entries))
        return;
    // printedCase has already shown its failure, so an empty result needs no further message.
    const std::optional<reports::PrintedCase> who = printedCase(entries, reports::printTitle());
    if (!who)
        return;
    reports::tellPrintOutcomes(
        m_dialogParent, reports::printAnswersSheet(m_dialogParent, printTarget(), *who, entries));
}

std::optional<reports::PrintedCase> ReportsController::printedCase(const CaseEntries &entries,
                                                                   const QString &title)
{
    reports::PrintedCase who;
    who.eap = entries.eap;
    who.nom = storedName(entries.name);
    const LoadedCase *stored = m_cases.storedCase();
    if (!stored) {
        showEngineError(m_dialogParent, title, QStringLiteral("No s'ha pogut llegir el cas."),
                        noCaseOpen());
        return std::nullopt;
    }
    who.referencia = stored->referencia;
    return who;
}

void ReportsController::ImprimeixResultats()
{
    const CaseEntries entries = m_cases.entries();
    // Paper shows the scoring the panels show, made when the case was opened.
    const scoring::CaseResult *result = m_cases.result();
    // The checks run in order, so the first missing piece is the one reported: no scoring, then a
    // closed norms database, then a norms failure recorded in the scoring itself.
    std::optional<db::DbError> failure;
    if (!result)
        failure = noCaseOpen();
    else if (!m_state.BDBarems)
        failure = db::DbError(db::ErrorKind::Other,
                              QStringLiteral("La base de dades de barems no és oberta."));
    else if (result->normsFailure)
        failure = *result->normsFailure;
    if (failure) {
        showEngineError(m_dialogParent, reports::printTitle(),
                        QStringLiteral("No s'han pogut calcular els resultats del cas."), *failure);
        return;
    }
    // No answer checks here: the page prints the scoring already held, while the name and team
    // still come from the panels.
    const std::optional<reports::PrintedCase> who = printedCase(entries, reports::printTitle());
    if (!who)
        return;
    reports::tellPrintOutcomes(m_dialogParent,
                               reports::printResults(m_dialogParent, printTarget(), *who, *result,
                                                     reports::PerfilColumns::design()));
}

} // namespace tavex
