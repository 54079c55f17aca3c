#pragma once

#include "casestore/CaseEntries.h"
#include "casestore/CaseVersion.h"
#include "scoring/CaseResult.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tavex {

namespace db {
class Recordset;
}

struct Session;
struct ValidationFault;
class DGenerals;
class Descriptius;
class Escales;

// Moves a case between the three entry panels and table Alumne: the save,
// load, clear and delete procedures that the main window's commands run.
// It owns the open case: the list and the search only name the case to open.
class CaseController {
public:
    // Gives the moment of saving: stored with the case, and its calendar
    // year makes the assessment age.
    using Clock = std::function<QDateTime()>;

    // `dialogParent` owns the message boxes (the main window).
    CaseController(Session &state, DGenerals &general, Descriptius &descriptive, Escales &answers,
                   QWidget *dialogParent, Clock now = systemClock);
    ~CaseController();

    // Adds the case on the panels as a new row (through LlistaCasos). False
    // when it was refused or failed, with the reason told.
    bool DesaCasNou();
    // Rewrites the open case with the case on the panels. False when it was
    // refused or failed, with the reason told.
    bool DesaCasEditat();
    // Opens the case numbered `reference` and shows it on the panels. False,
    // with the reason told, when it could not be read or is no longer
    // stored; the panels and the open case are then as they were.
    bool CarregaCas(qint64 reference);
    // Empties the panels and closes the open case.
    void NetejaCas();
    // Asks, then deletes the open case. True when it is gone.
    bool EsborraCas();

    // The open case as stored when it was opened or last saved; null while
    // no case is open.
    const LoadedCase *storedCase() const { return m_stored ? &*m_stored : nullptr; }

    // What the three panels hold now.
    CaseEntries entries() const;
    // True when the panels differ from what was last loaded or cleared:
    // entries that closing the window now would lose.
    bool hasUnsavedEntries() const;
    // Shows a refusal, then brings the faulty entry to the front with the focus on it.
    void refuse(const ValidationFault &fault);

    // The one scoring of the open case, made when it was opened or saved;
    // null while no case is open.
    const scoring::CaseResult *result() const { return m_result ? &*m_result : nullptr; }
    // What the results panels read: the scoring and whether the panels hold
    // edits not yet saved.
    scoring::OpenCaseView openCase() const;
    // How many times a case has been scored since the start.
    int scoringCount() const { return m_scorings; }

    // The question asked when saving an edited case would change its
    // assessment age only because the calendar year moved on.
    static QString ageQuestion(int storedAge, int newAge);
    // The question asked before deleting a stored case: its name, its number
    // and the date of its last save, so that two assessments of one pupil
    // are told apart.
    static QString deleteQuestion(const LoadedCase &stored);
    // What is asked when a save was refused because another member of the
    // team saved or deleted the case since it was opened.
    static QString staleSaveQuestion(const StaleCase &stale);

    static QDateTime systemClock();

    // Told after every save that stored the case and every delete that
    // removed it, in words for the user, with the case as the list names
    // it: team code, hyphen, reference ("Cas desat: B07-12").
    using OutcomeHandler = std::function<void(const QString &outcome)>;
    void setOutcomeHandler(OutcomeHandler handler) { m_outcome = std::move(handler); }

private:
    enum class Target { NewRow, CurrentRow };
    bool save(Target target);
    // Offers to open the case again as stored now, or to save the entries as
    // a new case; for a case deleted meanwhile, only the latter. True when
    // they were saved.
    bool afterStaleSave(const StaleCase &stale);
    // Before a new case is inserted: whether a save of a new case whose
    // outcome was unknown stored it after all. Then that case becomes the
    // open one, the user is told, and what they changed since is saved over
    // it: the result is the save's. Empty when none did.
    std::optional<bool> earlierNewCase();
    // Makes case `reference`, as stored now, the open case, with the panels
    // as they are. False, with the reason told, when it cannot be read.
    bool reopenStored(qint64 reference);
    // The year the age of an edited case is counted from: the current one,
    // or, when the user keeps the assessment age, the year it was assessed.
    int ageYear(std::optional<int> birthYear, int current);
    // Column `ordinal` of the open case as stored; Null when none is open.
    QVariant storedColumn(int ordinal) const;
    // A save of an opened case that changes nothing writes nothing.
    bool nothingToSave(const CaseEntries &entries);
    // Keeps `stored` as the open case and scores it, as stored.
    void scoreStoredCase(const LoadedCase &stored);

    Session &m_state;
    DGenerals &m_general;
    Descriptius &m_descriptive;
    Escales &m_answers;
    QWidget *m_dialogParent;
    Clock m_now;
    OutcomeHandler m_outcome;
    // The panels as last loaded or cleared.
    CaseEntries m_baseline;
    // The row of the open case, for its save and its delete.
    std::unique_ptr<db::Recordset> m_open;
    // The open case as stored when it was opened or last saved.
    std::optional<LoadedCase> m_stored;
    std::optional<scoring::CaseResult> m_result;
    int m_scorings = 0;
    // New cases whose save's outcome was unknown: what each wrote, looked
    // for on the server before the next new case is inserted.
    struct LostInsert {
        QString savedAt; // as stored in DataDesat
        WrittenColumns written;
        CaseEntries entries;
    };
    std::vector<LostInsert> m_lostInserts;
};

} // namespace tavex
