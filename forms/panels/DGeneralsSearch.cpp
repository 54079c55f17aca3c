#include "forms/panels/DGenerals.h"

#include "base/database/DbError.h"
#include "base/database/Recordset.h"
#include "base/datafolder/Session.h"
#include "base/gui/EngineError.h"
#include "base/gui/MessageBox.h"
#include "base/gui/widgets/Announcement.h"
#include "casestore/CaseEntries.h"
#include "casestore/CaseRecord.h"
#include "casestore/CaseSearch.h"
#include "casestore/SaveDate.h"
#include "forms/SearchHelpText.h"
#include "forms/panels/StoredChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <cmath>

// The general data panel in search mode: criterion boxes, "Procedir" /
// "Següent cas", "Cancel·lar", and the search help printed on the panel's
// persistent picture.

namespace tavex {
namespace {

// The search help printed on the panel.
constexpr drawing::ColorValue HelpBackground = drawing::RGB(0, 0, 128);
constexpr drawing::ColorValue HelpColour = drawing::RGB(192, 192, 192); // light grey
constexpr double HelpFont = 12;

const QString &proceedCaption()
{
    static const QString caption = QStringLiteral("Procedir");
    return caption;
}

const QString &nextCaption()
{
    static const QString caption = QStringLiteral("Següent cas");
    return caption;
}

QString searchTitle()
{
    return QStringLiteral("Cerca un cas");
}

} // namespace

// ---- the printed picture --------------------------------------------------

void DGenerals::setUpPicture()
{
    // The picture keeps what is printed on the panel (the search help) and
    // is painted back under the controls.
    m_picture.BackColor = HelpBackground;
    m_picture.ForeColor = HelpColour;
    m_picture.Font = drawing::FontStyle{QStringLiteral("Arial"), HelpFont, false};
    keepPicture(m_picture);
}

// ---- search ---------------------------------------------------------------

void DGenerals::setUpSearch()
{
    // Only the five identification fields, greyed until their box is
    // ticked, with their boxes and the two buttons. Values stay as they are.
    for (const BoundControl &control : design().controls())
        control.widget->setVisible(false);
    for (QCheckBox *box : m_criteria)
        box->setVisible(true);
    for (int i = 0; i < CriterionCount; ++i) {
        for (QWidget *w : {criterionField(i), static_cast<QWidget *>(criterionCaption(i))}) {
            w->setVisible(true);
            w->setEnabled(false);
        }
    }
    setCommand1Caption(proceedCaption());
    m_proceed->setVisible(true);
    m_cancel->setVisible(true);
    for (QCheckBox *box : m_criteria)
        box->setChecked(false);
    update();
    EscriuAjudaCerca();
}

void DGenerals::EscriuAjudaCerca()
{
    // The first line three field heights below the top of the team list, as
    // the list stands: a drop-down list keeps its own height, not its design one.
    const layout::ControlGeometry &team = design().geometry(QStringLiteral("Combo1(0)"));
    const double teamHeight = twips().toTwipsY(Combo1(TeamList)->height());
    m_picture.ForeColor = HelpColour;
    m_picture.Font = drawing::FontStyle{QStringLiteral("Arial"), HelpFont, false};
    m_picture.AutoRedraw = true;
    search::printHelpText(m_picture, std::round(team.top + 3 * teamHeight));
    m_picture.AutoRedraw = false;
}

void DGenerals::onCriterionToggled(int i, bool ticked)
{
    criterionField(i)->setEnabled(ticked);
    criterionCaption(i)->setEnabled(ticked);
}

void DGenerals::setCommand1Caption(const QString &caption)
{
    m_proceed->setText(caption);
    m_proceed->setAccessibleName(caption);
}

void DGenerals::onCommand1()
{
    if (m_proceed->text() == proceedCaption())
        procedir();
    else
        seguentCas();
}

search::Criteria DGenerals::tickedCriteria() const
{
    search::Criteria criteria;
    if (Check5(0)->isChecked())
        criteria.name = m_name->text();
    // A match's stored value that no entry stands for is looked for as stored.
    CaseEntries shown;
    readEntries(shown);
    if (Check5(1)->isChecked())
        criteria.birthYear = leadingNumber(shown.birthYear);
    if (Check5(2)->isChecked())
        criteria.team = shown.eap;
    const auto index = [](const QComboBox *list) {
        const auto stored = storedchoice::chosen(list);
        return stored ? int(storedNumber(*stored)) : list->currentIndex();
    };
    if (Check5(3)->isChecked())
        criteria.schooling = index(Combo1(SchoolingList));
    if (Check5(4)->isChecked())
        criteria.typology = index(Combo1(TypologyList));
    return criteria;
}

void DGenerals::procedir()
{
    Session &shared = state();
    const search::Criteria criteria = tickedCriteria();
    m_criteriMarcat = criteria.any();
    const std::optional<search::Query> query = search::buildQuery(criteria);
    if (!query)
        return; // nothing ticked: nothing happens
    try {
        if (!shared.BDCasos)
            throw db::DbError(db::ErrorKind::Other,
                              QStringLiteral("La base de dades de casos no està oberta."));
        m_matches = search::findCases(*shared.BDCasos, *query);
    } catch (const db::DbError &error) {
        showEngineError(window(), searchTitle(), QStringLiteral("No s'ha pogut fer la cerca."),
                        error);
        return;
    }
    if (m_matches->recordCount() <= 0) {
        // An empty result is never offered for editing.
        emit noMatchFound();
        MessageBox::information(
            window(), QStringLiteral("Cerca fallida"),
            QStringLiteral("No s'ha trobat cap registre amb els criteris indicats."));
        return;
    }
    MostraCasTrobat();
    setCommand1Caption(nextCaption());
    emit matchesFound();
}

void DGenerals::seguentCas()
{
    if (m_matches && search::moveToNextMatch(*m_matches)) {
        MostraCasTrobat();
        return;
    }
    // The last match stays current and shown; "Edita el cas" stays offered.
    MessageBox::information(window(), QStringLiteral("Fi de la cerca"),
                            QStringLiteral("No s'han trobat més registres."));
    setCommand1Caption(proceedCaption());
}

void DGenerals::MostraCasTrobat()
{
    db::Recordset *match = m_matches.get();
    if (!match)
        return;
    search::FoundCase found;
    try {
        found = search::readFoundCase(*match);
    } catch (const db::DbError &error) {
        showEngineError(window(), searchTitle(),
                        QStringLiteral("No s'ha pogut llegir el cas trobat."), error);
        return;
    }
    showIdentification(found.name, found.birthYear, found.team, found.schooling, found.typology);
    // The eye sees the fields fill; the focus stays on the button.
    // Named as the list and the saved notice name it, then by the name the
    // field shows, when it has one.
    const QString label = caseLabel(found.team.toString(), found.referencia);
    Announcement::say(
        QStringLiteral("Cas trobat: %1")
            .arg(m_name->text().isEmpty() ? label : label + QStringLiteral(", ") + m_name->text()));
    emit matchShown(found.referencia);
}

void DGenerals::onCommand2()
{
    // The main window goes back to its start state.
    showDataEntryControls();
    emit searchCancelled();
}

} // namespace tavex
