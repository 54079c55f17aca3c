#include "forms/panels/DGenerals.h"

#include "base/database/Recordset.h"
#include "base/gui/widgets/RefusedKey.h"
#include "base/gui/widgets/TypedText.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseColumns.h"
#include "casestore/CaseEntries.h"
#include "casestore/CaseName.h"
#include "casestore/CaseRecord.h"
#include "casestore/StoredValueText.h"
#include "forms/ModeMarker.h"
#include "forms/panels/PushCheckBox.h"
#include "forms/panels/ResourceBox.h"
#include "forms/panels/StoredChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The panel itself, its activation by mode and the data-entry mode. The
// controls are built in DGeneralsLayout.cpp, the search mode and the printed
// picture live in DGeneralsSearch.cpp.

namespace tavex {
namespace {

const QColor Background(0, 0, 128); // dark blue

// Whether the name rule drops what `press` types into `box`: a character
// past the stored length, or one a name does not keep.
bool nameRefuses(const QLineEdit &box, const QKeyEvent &press)
{
    if (box.isReadOnly() || !typesText(&press))
        return false;
    QString after = box.text();
    const int at = box.hasSelectedText() ? box.selectionStart() : box.cursorPosition();
    after.replace(at, box.selectedText().size(), press.text());
    return storedName(after) != after;
}

} // namespace

DGenerals::DGenerals(QWidget &host, Session &shared)
    : Panel(host, shared, QStringLiteral("DGenerals")), m_picture(twips().twipsPerPixelX())
{
    setBackgroundColour(Background);
    setUpPicture();
    buildControls();
    fillLists();
}

DGenerals::~DGenerals() = default;

// ---- activation -----------------------------------------------------------

void DGenerals::activate()
{
    clearPrintedText();
    const QString marker = tag();
    if (marker == mode::casNou() || marker == mode::editar())
        setUpDataEntry();
    else if (marker == mode::cercar())
        setUpSearch();
    // Any other tag changes nothing.
}

void DGenerals::clearPrintedText()
{
    m_picture.Cls();
}

void DGenerals::setUpDataEntry()
{
    // Values stay untouched.
    showDataEntryControls();
}

void DGenerals::showDataEntryControls()
{
    // Everything shows and takes input again (the search hides and greys
    // some of it); frames are left as they are.
    for (const BoundControl &control : design().controls()) {
        control.widget->setVisible(true);
        if (!control.geometry.name.startsWith(QLatin1String("Shape")))
            control.widget->setEnabled(true);
    }
    hideSearchControls();
}

void DGenerals::hideSearchControls()
{
    for (QCheckBox *box : m_criteria)
        box->hide();
    m_proceed->hide();
    m_cancel->hide();
}

// ---- moving between fields --------------------------------------------------

QWidget *DGenerals::nextField(QObject *field, bool forward) const
{
    if (field == m_name) {
        QComboBox *target = forward ? Combo1(BirthYearList) : Combo1(TeamList);
        return target->isEnabled() ? target : nullptr;
    }
    for (int i = 0; i < InternalCount; ++i) {
        if (field != m_internal[std::size_t(i)])
            continue;
        if (forward)
            return i + 1 < InternalCount ? static_cast<QWidget *>(Text2(i + 1)) : Text3(0);
        return i > 0 ? static_cast<QWidget *>(Text2(i - 1)) : Combo1(TypologyList);
    }
    for (int i = 0; i < ExternalCount; ++i) {
        if (field != m_external[std::size_t(i)])
            continue;
        if (forward)
            return i + 1 < ExternalCount ? static_cast<QWidget *>(Text3(i + 1)) : Check1(0);
        return i > 0 ? Text3(i - 1) : Text2(InternalCount - 1);
    }
    return nullptr;
}

bool DGenerals::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return Panel::eventFilter(watched, event);
    const auto *press = static_cast<QKeyEvent *>(event);
    if (watched == m_name && nameRefuses(*m_name, *press))
        // The box's validator then drops it.
        RefusedKey::tell(
            m_name,
            QStringLiteral("No s'admet: el nom té %1 caràcters com a màxim").arg(NameLength));
    const int key = press->key();
    bool forward = false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down: forward = true; break;
    case Qt::Key_Up: break;
    default: return Panel::eventFilter(watched, event); // left to the box
    }
    if (QWidget *target = nextField(watched, forward))
        target->setFocus(Qt::OtherFocusReason);
    return true;
}

// ---- the case -------------------------------------------------------------

void DGenerals::readEntries(CaseEntries &entries) const
{
    // A stored value no entry stands for reads as stored, for the file
    // names and printouts made from the entries.
    const auto team = storedchoice::chosen(Combo1(TeamList));
    entries.eap = team ? team->toString() : Combo1(TeamList)->currentText();
    entries.name = m_name->text();
    const auto year = storedchoice::chosen(Combo1(BirthYearList));
    entries.birthYear = year ? storedValueText(*year) : Combo1(BirthYearList)->currentText();
    entries.schooling = Combo1(SchoolingList)->currentIndex();
    entries.typology = Combo1(TypologyList)->currentIndex();
    for (int i = 0; i < InternalCount; ++i)
        entries.internalResources[std::size_t(i)] = m_internal[std::size_t(i)]->text();
    for (int i = 0; i < ExternalCount; ++i)
        entries.externalResources[std::size_t(i)] = m_external[std::size_t(i)]->text();
    for (std::size_t i = 0; i < 4; ++i) {
        entries.psychologistModules[i] = m_psychologist[i]->isChecked();
        entries.socialWorkerModules[i] = m_socialWorker[i]->isChecked();
    }
    for (std::size_t i = 0; i < 2; ++i) {
        entries.transport[i] = m_transport[i]->isChecked();
        entries.diningRoom[i] = m_diningRoom[i]->isChecked();
    }
}

namespace {

// Number `stored` (1..4) of a row of module boxes, 0 for none; empty when it
// is no such number.
std::optional<int> storedModules(const QVariant &stored)
{
    return storedWholeWithin(stored, 4);
}

// A yes/no as stored: true or false; empty when it is neither (Null, a 5).
std::optional<bool> storedYesNo(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    if (const auto number = storedWholeWithin(stored, 1))
        return *number == 1;
    return std::nullopt;
}

// The row's boxes and caption tell a stored value none of their states
// stands for, or stop telling it.
template <std::size_t N>
void markRow(const std::array<PushCheckBox *, N> &group, QLabel *caption, const QString &plain,
             const std::optional<QVariant> &stored)
{
    storedchoice::markCaption(caption, plain, stored);
    for (PushCheckBox *box : group) {
        QString description = box->property("tavexPlainDescription").toString();
        if (description.isEmpty()) {
            description = box->accessibleDescription();
            box->setProperty("tavexPlainDescription", description);
        }
        if (stored)
            description += QStringLiteral(". Valor desat: %1, que les caselles no poden mostrar; "
                                          "es conserva mentre no en marqueu cap")
                               .arg(storedValueText(*stored));
        box->setAccessibleDescription(description);
    }
}

// Ticks box number `stored` (1..4) of the group after clearing it; 0 ticks
// none, and so does a value that is no box number (marked on the row).
template <std::size_t N>
void showModules(const std::array<PushCheckBox *, N> &group, QLabel *caption, const QString &plain,
                 const QVariant &stored)
{
    for (PushCheckBox *box : group)
        box->setChecked(false);
    const auto number = storedModules(stored);
    if (number && *number > 0)
        group[std::size_t(*number - 1)]->setChecked(true);
    markRow(group, caption, plain, number ? std::nullopt : std::optional<QVariant>(stored));
}

// "sí" when true, "no" when false; neither for a value that is no yes/no
// (marked on the row).
void showAid(const std::array<PushCheckBox *, 2> &pair, QLabel *caption, const QString &plain,
             const QVariant &stored)
{
    pair[0]->setChecked(false);
    pair[1]->setChecked(false);
    const auto yes = storedYesNo(stored);
    if (yes)
        pair[*yes ? 0 : 1]->setChecked(true);
    markRow(pair, caption, plain, yes ? std::nullopt : std::optional<QVariant>(stored));
}

// A stored resource as its box shows it: the number as stored ("45.5",
// "-30"), nothing for a Null.
QString resourceText(const QVariant &stored)
{
    return stored.isNull() ? QString() : storedValueText(stored);
}

} // namespace

void DGenerals::showIdentification(const QString &name, const QVariant &birthYear,
                                   const QVariant &team, const QVariant &schooling,
                                   const QVariant &typology)
{
    m_name->setText(name);
    for (QComboBox *list : m_lists)
        storedchoice::drop(list); // the last case's

    QComboBox *years = Combo1(BirthYearList);
    int year = -1;
    if (const auto stored = storedWholeWithin(birthYear, LargestYear)) {
        for (int i = 0; i < years->count() && year < 0; ++i)
            if (leadingNumber(years->itemText(i)) == *stored)
                year = i;
    }
    storedchoice::show(years, year, birthYear);
    QComboBox *teams = Combo1(TeamList);
    int teamIndex = -1;
    if (team.typeId() == QMetaType::QString) {
        for (int i = 0; i < teams->count() && teamIndex < 0; ++i)
            if (teams->itemText(i) == team.toString())
                teamIndex = i;
    }
    storedchoice::show(teams, teamIndex, team);
    storedchoice::showIndex(Combo1(SchoolingList), schooling);
    storedchoice::showIndex(Combo1(TypologyList), typology);
}

void DGenerals::showCase(const LoadedCase &loaded)
{
    using namespace alumne;
    const auto stored = [&loaded](int column) { return storedColumn(loaded.row, column); };
    showIdentification(loaded.heading.name, stored(AnyNaix), stored(EAP), stored(TEscol),
                       stored(TCas));

    for (int i = 0; i < InternalCount; ++i)
        m_internal[std::size_t(i)]->setText(resourceText(stored(FirstInternalResource + i)));
    for (int i = 0; i < ExternalCount; ++i)
        m_external[std::size_t(i)]->setText(resourceText(stored(FirstExternalResource + i)));

    const auto caption = [this](const RowCaption &row) {
        return std::pair{Label1(row.label), QString::fromUtf8(row.text)};
    };
    auto [psychologist, psychologistText] = caption(PsychologistCaption);
    showModules(m_psychologist, psychologist, psychologistText, stored(GC01));
    auto [socialWorker, socialWorkerText] = caption(SocialWorkerCaption);
    showModules(m_socialWorker, socialWorker, socialWorkerText, stored(GC02));
    auto [transport, transportText] = caption(TransportCaption);
    showAid(m_transport, transport, transportText, stored(GC03));
    auto [diningRoom, diningRoomText] = caption(DiningRoomCaption);
    showAid(m_diningRoom, diningRoom, diningRoomText, stored(GC04));
}

void DGenerals::clearEntries()
{
    for (QComboBox *list : m_lists) {
        storedchoice::drop(list);
        list->setCurrentIndex(0);
    }
    m_name->clear();
    for (ResourceBox *box : m_internal)
        box->clear();
    for (ResourceBox *box : m_external)
        box->clear();
    for (auto *box : m_psychologist)
        box->setChecked(false);
    for (auto *box : m_socialWorker)
        box->setChecked(false);
    for (auto *box : m_transport)
        box->setChecked(false);
    for (auto *box : m_diningRoom)
        box->setChecked(false);
    markRow(m_psychologist, Label1(PsychologistCaption.label),
            QString::fromUtf8(PsychologistCaption.text), std::nullopt);
    markRow(m_socialWorker, Label1(SocialWorkerCaption.label),
            QString::fromUtf8(SocialWorkerCaption.text), std::nullopt);
    markRow(m_transport, Label1(TransportCaption.label), QString::fromUtf8(TransportCaption.text),
            std::nullopt);
    markRow(m_diningRoom, Label1(DiningRoomCaption.label),
            QString::fromUtf8(DiningRoomCaption.text), std::nullopt);
}

void DGenerals::focusName()
{
    bringToFront();
    m_name->setFocus(Qt::OtherFocusReason);
}

} // namespace tavex
