#include "app/CaseController.h"

#include "base/database/Recordset.h"
#include "base/datafolder/Session.h"
#include "base/gui/EngineError.h"
#include "base/gui/MessageBox.h"
#include "caselist/CaseListQueries.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseColumns.h"
#include "casestore/CaseEntries.h"
#include "casestore/CaseName.h"
#include "casestore/CaseRecord.h"
#include "casestore/CaseValidation.h"
#include "casestore/CaseVersion.h"
#include "casestore/SaveDate.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Descriptius.h"
#include "forms/panels/Escales.h"
#include "scoring/CaseAnswers.h"

#include <QDate>

namespace tavex {
namespace {

QString deleteTitle()
{
    return QStringLiteral("Esborra el cas");
}

QString saveTitle()
{
    return QStringLiteral("Desa");
}

db::DbError noCaseOpen()
{
    return db::DbError(db::ErrorKind::Other, QStringLiteral("No hi ha cap cas obert."));
}

// Whether the server may have stored a save that failed: the connection was
// lost, or the server did not answer, while it was written.
bool outcomeUnknown(const db::DbError &error)
{
    return error.kind() == db::ErrorKind::Gone || error.kind() == db::ErrorKind::NoAnswer;
}

// The entry columns of `columns` (entryColumns()), as a save writes them.
WrittenColumns entryWrites(const std::vector<QVariant> &columns)
{
    WrittenColumns written;
    for (int c = FirstEntryColumn; c <= LastEntryColumn; ++c)
        written.emplace_back(c, columns[std::size_t(c)]);
    return written;
}

QString alreadySavedText(const QString &label)
{
    return QStringLiteral("El desament anterior sí que va arribar al servidor abans que es "
                          "perdés la connexió: el cas ja hi és desat (%1). No s'ha desat dues "
                          "vegades.")
        .arg(label);
}

} // namespace

CaseController::CaseController(Session &state, DGenerals &general, Descriptius &descriptive,
                               Escales &answers, QWidget *dialogParent, Clock now)
    : m_state(state), m_general(general), m_descriptive(descriptive), m_answers(answers),
      m_dialogParent(dialogParent), m_now(std::move(now)), m_baseline(entries())
{
}

CaseController::~CaseController() = default;

QDateTime CaseController::systemClock()
{
    return QDateTime::currentDateTime();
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

QString CaseController::ageQuestion(int storedAge, int newAge)
{
    return QStringLiteral("Aquest cas es va avaluar amb %1 anys. Si el deseu ara, l'edat "
                          "d'avaluació passarà a %2 anys i les puntuacions canviaran. Voleu "
                          "actualitzar l'edat?")
        .arg(storedAge)
        .arg(newAge);
}

QString CaseController::deleteQuestion(const LoadedCase &stored)
{
    const QString saved =
        stored.heading.savedAt
            ? QStringLiteral(" (desat el %1)").arg(savedDateText(stored.heading.savedAt))
            : QString();
    return QStringLiteral("Voleu esborrar definitivament el cas %1 de %2%3? Aquesta acció no es "
                          "pot desfer.")
        .arg(stored.heading.label, stored.heading.name, saved);
}

int CaseController::ageYear(std::optional<int> birthYear, int current)
{
    // A case stored with no valid age or birth year is given one from its
    // birth year; a birth year that is no year gives none.
    if (!m_stored || !m_stored->heading.edatCas || !birthYear)
        return current;
    const auto storedBirth = storedWholeWithin(storedColumn(alumne::AnyNaix), LargestYear);
    if (!storedBirth)
        return current;
    // The year of the assessment, as stored: a corrected birth year keeps it.
    const int assessed = *storedBirth + *m_stored->heading.edatCas;
    if (assessed == current)
        return current;
    const int newAge = current - *birthYear;
    const MessageBox::Button answer =
        MessageBox::question(m_dialogParent, saveTitle(),
                             ageQuestion(*m_stored->heading.edatCas, newAge), MessageBox::No);
    return answer == MessageBox::Yes ? current : assessed;
}

QVariant CaseController::storedColumn(int ordinal) const
{
    return m_stored ? tavex::storedColumn(m_stored->row, ordinal) : QVariant();
}

bool CaseController::save(Target target)
{
    const CaseEntries entries = this->entries();
    // An opened case was shown as m_baseline: what the user left as shown
    // keeps its stored value, whatever the panels could show of it.
    const bool opened = m_stored.has_value();
    if (target == Target::CurrentRow && opened && !hasUnsavedEntries())
        return nothingToSave(entries);
    if (const auto fault = validateCase(entries, opened ? &m_baseline : nullptr)) {
        refuse(*fault);
        return false;
    }
    std::vector<std::pair<int, QVariant>> changes;
    if (target == Target::CurrentRow && opened) {
        changes = changedColumns(entries, m_baseline, m_stored->row);
        if (changes.empty())
            return nothingToSave(entries);
    }
    db::Recordset *row = target == Target::NewRow ? m_state.LlistaCasos.get() : m_open.get();
    const QDateTime now = m_now();
    std::optional<StaleCase> stale;
    std::vector<QVariant> columns;
    try {
        if (!row)
            throw noCaseOpen();
        if (target == Target::NewRow) {
            if (const auto landed = earlierNewCase())
                return *landed;
            // A new case is assessed now.
            columns =
                opened ? keptColumns(entries, m_baseline, m_stored->row) : entryColumns(entries);
            row->addNew();
            writeColumns(*row, columns, now.date().year(), now);
            if (m_state.BDCasos)
                noteSaver(*m_state.BDCasos, *row);
            row->update();
        } else {
            // An edited one keeps its assessment age unless the user chooses
            // to update it, and only what the user changed is written.
            QVariant birth = storedColumn(alumne::AnyNaix);
            bool birthChanged = false;
            for (const auto &[column, value] : changes)
                if (column == alumne::AnyNaix) {
                    birth = value;
                    birthChanged = true;
                }
            const auto birthYear = storedWholeWithin(birth, LargestYear);
            const int year = ageYear(birthYear, now.date().year());
            row->edit();
            for (const auto &[column, value] : changes)
                row->setField(column, value);
            if (birthYear) {
                const int age = year - *birthYear;
                if (birthChanged || !m_stored->heading.edatCas || age != *m_stored->heading.edatCas)
                    row->setField(alumne::Edat, age);
            }
            row->setField(alumne::DataDesat, storedSaveMoment(now));
            stale = storeOpenedCase(*m_state.BDCasos, *row, *m_stored);
            if (!stale)
                scoreStoredCase(readCase(*row));
            else if (isOwnLostSave(*m_state.BDCasos, *m_stored, *stale, changes)) {
                // The save before this one reached the server after all:
                // saving again would be refused as someone else's.
                const QString label = caseLabel(entries.eap, m_stored->referencia);
                if (!reopenStored(m_stored->referencia))
                    return false;
                MessageBox::information(m_dialogParent, saveTitle(), alreadySavedText(label));
                if (m_outcome)
                    m_outcome(QStringLiteral("Cas desat: %1").arg(label));
                return true;
            }
        }
    } catch (const db::DbError &error) {
        // The row is stored whole or not at all; the entries stay on screen
        // and the window in its mode, so that nothing typed is lost.
        if (row)
            row->cancelUpdate();
        // A new case the server may have stored is looked for before the
        // next save inserts it again.
        if (target == Target::NewRow && !columns.empty() && outcomeUnknown(error))
            m_lostInserts.push_back({storedSaveMoment(now), entryWrites(columns), entries});
        showEngineError(m_dialogParent, saveTitle(),
                        QStringLiteral("No s'ha pogut desar el cas. Les dades que heu introduït "
                                       "continuen a la pantalla."),
                        error);
        return false;
    }
    if (stale)
        return afterStaleSave(*stale);
    if (m_outcome)
        m_outcome(QStringLiteral("Cas desat: %1").arg(caseLabel(entries.eap, row->lastModified())));
    return true;
}

bool CaseController::nothingToSave(const CaseEntries &entries)
{
    // Nothing is written: the case keeps every value and the date it was
    // last saved.
    if (m_outcome && m_stored)
        m_outcome(QStringLiteral("Cap canvi per desar: %1")
                      .arg(caseLabel(entries.eap, m_stored->referencia)));
    return true;
}

QString CaseController::staleSaveQuestion(const StaleCase &stale)
{
    if (stale.deleted)
        return stale.message()
               + QStringLiteral("\n\nUn cas esborrat no es pot tornar a obrir. Voleu desar el que "
                                "heu introduït com a cas nou? Si no, continuarà a la pantalla.");
    return stale.message()
           + QStringLiteral("\n\nPodeu tornar a obrir el cas tal com és ara (el que heu "
                            "introduït es perdrà) o desar el que heu introduït com a cas nou.");
}

std::optional<bool> CaseController::earlierNewCase()
{
    if (m_lostInserts.empty() || !m_state.BDCasos)
        return std::nullopt;
    std::optional<qint64> found;
    const LostInsert *landed = nullptr;
    for (const LostInsert &lost : m_lostInserts)
        if ((found = findOwnLostInsert(*m_state.BDCasos, lost.savedAt, lost.written))) {
            landed = &lost;
            break;
        }
    if (!found) {
        // None reached the server: this save inserts the case, once.
        m_lostInserts.clear();
        return std::nullopt;
    }
    const CaseEntries inserted = landed->entries;
    m_lostInserts.clear();
    if (!reopenStored(*found))
        return false;
    const QString label = caseLabel(inserted.eap, *found);
    MessageBox::information(m_dialogParent, saveTitle(), alreadySavedText(label));
    // What the user changed since is saved over the stored case.
    m_baseline = inserted;
    if (hasUnsavedEntries())
        return save(Target::CurrentRow);
    if (m_outcome)
        m_outcome(QStringLiteral("Cas desat: %1").arg(label));
    return true;
}

bool CaseController::reopenStored(qint64 reference)
{
    try {
        auto open = m_state.BDCasos->openQuery(caselist::openCaseSql(), {QVariant(reference)});
        if (open->recordCount() <= 0)
            return false;
        open->moveFirst();
        const LoadedCase stored = readCase(*open);
        m_open = std::move(open);
        scoreStoredCase(stored);
        m_baseline = entries();
        return true;
    } catch (const db::DbError &error) {
        showEngineError(m_dialogParent, saveTitle(), QStringLiteral("No s'ha pogut llegir el cas."),
                        error);
        return false;
    }
}

bool CaseController::afterStaleSave(const StaleCase &stale)
{
    if (stale.deleted) {
        // A deleted case cannot be opened again: the entries are saved as a
        // new case, or stay on screen.
        if (MessageBox::question(m_dialogParent, saveTitle(), staleSaveQuestion(stale),
                                 MessageBox::No)
            == MessageBox::Yes)
            return save(Target::NewRow);
        return false;
    }
    // The entries stay on screen until the user chooses.
    const MessageBox::Button choice = MessageBox::choose(
        m_dialogParent, saveTitle(), staleSaveQuestion(stale),
        QStringLiteral("Torna a obrir el cas"), QStringLiteral("Desa'l com a cas nou"));
    if (choice == MessageBox::Yes && m_stored)
        CarregaCas(m_stored->referencia); // stays in edit mode, with the case as stored now
    else if (choice == MessageBox::No)
        return save(Target::NewRow);
    return false;
}

bool CaseController::CarregaCas(qint64 reference)
{
    const QString title = QStringLiteral("TAVEX Anàlisi");
    std::unique_ptr<db::Recordset> open;
    LoadedCase loaded;
    try {
        if (!m_state.BDCasos)
            throw db::DbError(db::ErrorKind::Other,
                              QStringLiteral("La base de dades de casos no està oberta."));
        open = m_state.BDCasos->openQuery(caselist::openCaseSql(), {QVariant(reference)});
        if (open->recordCount() <= 0) {
            // The list and the search show what was stored when they read
            // it: the case may have gone since.
            MessageBox::information(m_dialogParent, title,
                                    QStringLiteral("Aquest cas ja no és a la base de dades."));
            return false;
        }
        open->moveFirst();
        loaded = readCase(*open);
    } catch (const db::DbError &error) {
        showEngineError(m_dialogParent, title, QStringLiteral("No s'ha pogut llegir el cas."),
                        error);
        return false;
    }
    m_open = std::move(open);
    m_general.showCase(loaded);
    m_descriptive.showCase(loaded);
    m_answers.showCase(loaded);
    m_baseline = entries();
    scoreStoredCase(loaded);
    return true;
}

void CaseController::scoreStoredCase(const LoadedCase &stored)
{
    m_stored = stored;
    m_result =
        scoring::scoreCase(stored.heading, scoring::readItemAnswers(stored.row), m_state.BDBarems);
    ++m_scorings;
}

scoring::OpenCaseView CaseController::openCase() const
{
    return {result(), m_result && hasUnsavedEntries()};
}

void CaseController::NetejaCas()
{
    m_general.clearEntries();
    m_descriptive.clearEntries();
    m_answers.clearAnswers();
    m_baseline = entries();
    m_open.reset();
    m_stored.reset();
    m_result.reset();
}

bool CaseController::hasUnsavedEntries() const
{
    // An answer line stands for the same answers with or without trailing
    // blanks (the answers panel empties an all-blank line when it shows).
    auto padded = [](CaseEntries e) {
        for (int row = 0; row < AnswerRowCount; ++row) {
            QString &answers = e.answers[std::size_t(row)];
            answers = answers.leftJustified(AnswerRows[std::size_t(row)].items, u' ');
        }
        return e;
    };
    return padded(entries()) != padded(m_baseline);
}

bool CaseController::EsborraCas()
{
    if (!m_open || !m_stored)
        return false; // no case has been opened: nothing to delete
    try {
        if (MessageBox::question(m_dialogParent, deleteTitle(), deleteQuestion(*m_stored),
                                 MessageBox::No)
            != MessageBox::Yes)
            return false;
        if (const auto stale = deleteOpenedCase(*m_state.BDCasos, *m_open, *m_stored)) {
            // Someone saved or deleted it meanwhile: nothing is deleted,
            // and the case stays on screen as it was.
            MessageBox::warning(m_dialogParent, deleteTitle(), stale->message(Refused::Delete));
            return false;
        }
    } catch (const db::DbError &error) {
        // The case's entries stay on screen, still in edit mode.
        showEngineError(m_dialogParent, deleteTitle(),
                        QStringLiteral("No s'ha pogut esborrar el cas."), error);
        return false;
    }
    const QString deleted = caseLabel(m_stored->eap, m_stored->referencia);
    m_open.reset();
    m_stored.reset();
    m_result.reset();
    if (m_outcome)
        m_outcome(QStringLiteral("Cas esborrat: %1").arg(deleted));
    return true;
}

} // namespace tavex
