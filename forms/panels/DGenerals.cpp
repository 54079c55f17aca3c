#include "forms/panels/DGenerals.h"

#include "base/ModeMarker.h"
#include "base/database/Recordset.h"
#include "base/gui/widgets/RefusedKey.h"
#include "base/gui/widgets/TypedText.h"
#include "casestore/CaseEntries.h"
#include "casestore/CaseName.h"
#include "casestore/CaseRecord.h"
#include "forms/panels/PushCheckBox.h"
#include "forms/panels/ResourceBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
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
        RefusedKey::tell(m_name); // the box's validator then drops it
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
    entries.eap = Combo1(TeamList)->currentText();
    entries.name = m_name->text();
    entries.birthYear = Combo1(BirthYearList)->currentText();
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

// A stored index outside the list (never saved) leaves the selection as it was.
void selectIndex(QComboBox *list, int index)
{
    if (index >= 0 && index < list->count())
        list->setCurrentIndex(index);
}

// Ticks box number `stored` (1..4) of the group after clearing it; 0 ticks none.
void showModules(const std::array<PushCheckBox *, 4> &group, int stored)
{
    for (PushCheckBox *box : group)
        box->setChecked(false);
    if (stored > 0 && stored <= int(group.size()))
        group[std::size_t(stored - 1)]->setChecked(true);
}

// "sí" when true, otherwise "no": one of the two is always ticked.
void showAid(const std::array<PushCheckBox *, 2> &pair, bool yes)
{
    pair[0]->setChecked(false);
    pair[1]->setChecked(false);
    pair[yes ? 0 : 1]->setChecked(true);
}

} // namespace

void DGenerals::showIdentification(const QString &name, qint64 birthYear, const QString &team,
                                   int schooling, int typology)
{
    m_name->setText(name);

    QComboBox *years = Combo1(BirthYearList);
    for (int i = 0; i < years->count(); ++i) {
        if (leadingNumber(years->itemText(i)) == birthYear) {
            years->setCurrentIndex(i);
            break;
        }
    }
    QComboBox *teams = Combo1(TeamList);
    for (int i = 0; i < teams->count(); ++i) {
        if (teams->itemText(i) == team) {
            teams->setCurrentIndex(i);
            break;
        }
    }
    selectIndex(Combo1(SchoolingList), schooling);
    selectIndex(Combo1(TypologyList), typology);
}

void DGenerals::showCase(const LoadedCase &loaded)
{
    showIdentification(loaded.name, loaded.birthYear, loaded.eap, loaded.schooling,
                       loaded.typology);

    for (int i = 0; i < InternalCount; ++i)
        m_internal[std::size_t(i)]->setText(
            QString::number(loaded.internalResources[std::size_t(i)]));
    for (int i = 0; i < ExternalCount; ++i)
        m_external[std::size_t(i)]->setText(
            QString::number(loaded.externalResources[std::size_t(i)]));

    showModules(m_psychologist, loaded.psychologistModules);
    showModules(m_socialWorker, loaded.socialWorkerModules);
    showAid(m_transport, loaded.transport);
    showAid(m_diningRoom, loaded.diningRoom);
}

void DGenerals::clearEntries()
{
    for (QComboBox *list : m_lists)
        list->setCurrentIndex(0);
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
}

void DGenerals::focusName()
{
    bringToFront();
    m_name->setFocus(Qt::OtherFocusReason);
}

} // namespace tavex
