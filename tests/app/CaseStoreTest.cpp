// The save, load and clear procedures on the real panels and a real case database.
#include "caselist/CaseListModel.h"
#include "caselist/panels/Llistats.h"
#include "casestore/CaseEntries.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Descriptius.h"
#include "forms/panels/Escales.h"
#include "support/CaseWindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>
#include <set>

using namespace tavex;

namespace {

// Adds to the window fixture three panel shortcuts and a filler for them. Each test drives the
// window through pressCommand, reads the message boxes it showed from `shown`, and reads the store
// through caseCount and `database`.
class CaseStoreTest : public CaseWindowFixture {
protected:
    // The panels live in the window, so each accessor returns the live widget set and not a copy.
    DGenerals &general() { return window->dGenerals(); }
    Descriptius &descriptive() { return window->descriptius(); }
    Escales &answers() { return window->escales(); }

    // Fills every panel the way a user would leave it.
    void fillCase(const QString &name, const std::array<QString, 5> &strings)
    {
        general().T1()->setText(name);
        // Each of the four combos gets a different choice counted back from its last entry. A
        // combo of 10 entries at i = 2 gets index 7, which differs from the cleared index 0
        // whenever the combo has more than i + 1 entries.
        for (int i = 0; i < 4; ++i)
            general().Combo1(i)->setCurrentIndex(general().Combo1(i)->count() - 1 - i);
        // Boxes 0, 3 and 6 are left empty and the rest get i * 111 (i = 4 gives "444"). The empty
        // ones check that a blank resource is read back as "0".
        for (int i = 0; i < 9; ++i)
            general().Text2(i)->setText(i % 3 ? QString::number(i * 111) : QString());
        for (int i = 0; i < 5; ++i)
            general().Text3(i)->setText(QString::number(i));
        // One box is ticked in each of the four check groups, so every group carries a non-default
        // value through a save.
        general().Check1(1)->setChecked(true);
        general().Check2(3)->setChecked(true);
        general().Check3(0)->setChecked(true);
        general().Check4(1)->setChecked(true);
        // All 19 descriptive combos take their last entry, which a cleared panel never shows.
        for (int i = 0; i < 19; ++i)
            descriptive().Combo2(i)->setCurrentIndex(descriptive().Combo2(i)->count() - 1);
        for (int k = 0; k < 5; ++k)
            answers().Text1(k)->setText(strings[k]);
    }
};

// The mix covers digits with spaces, a long run, a trailing space and an empty row. After a save
// and a load each comes back padded with spaces to its row's item count.
const std::array<QString, 5> sampleAnswers{"1 2 3 0", "3333333333333333333", "0 ", "",
                                           "5 4 3 2 1 0 5 4 "};

// Covers a full round trip: a new case is saved, the window returns to its start state, and
// reopening the case restores the entries.
TEST_F(CaseStoreTest, ANewCaseSavedAndOpenedAgainComesBackExactly)
{
    pressCommand(*window, Principal::IntrodueixCasNou);
    // The name is longer than 50 characters, so the load must return only its first 50.
    const QString longName = QString("Maria Àngels O'Neill i Puigdollers de ") + QString(30, u'x');
    fillCase(longName, sampleAnswers);
    // Snapshot of the panels before the save; the reloaded entries are compared against it field
    // by field.
    const CaseEntries typed = controller->entries();
    // A good save shows no message, stores one row and clears every panel.
    pressCommand(*window, Principal::Desa);
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(caseCount(), 1);
    // Commands 0, 1 and 8 are the start-state set; a refused save instead leaves 2 and 3.
    EXPECT_EQ(visibleCommands(), (std::set<int>{0, 1, 8})) << "back to the start state";
    EXPECT_TRUE(general().T1()->text().isEmpty()) << "the panels are cleared";
    EXPECT_EQ(descriptive().Combo2(5)->currentIndex(), 0);
    EXPECT_TRUE(answers().Text1(0)->text().isEmpty());

    // The case is reopened by the reference the list reports as last modified, which is the row
    // just written.
    openCaseFromList(state.LlistaCasos->lastModified());
    const CaseEntries loaded = controller->entries();
    EXPECT_EQ(loaded.name, longName.left(50));
    EXPECT_EQ(loaded.eap, typed.eap);
    EXPECT_EQ(loaded.birthYear, typed.birthYear);
    EXPECT_EQ(loaded.schooling, typed.schooling);
    EXPECT_EQ(loaded.typology, typed.typology);
    // A box left empty is stored and loaded as "0", so the expectation swaps the blank for "0".
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(loaded.internalResources[i],
                  typed.internalResources[i].isEmpty() ? "0" : typed.internalResources[i]);
    EXPECT_EQ(loaded.externalResources, typed.externalResources);
    EXPECT_EQ(loaded.psychologistModules, typed.psychologistModules);
    EXPECT_EQ(loaded.socialWorkerModules, typed.socialWorkerModules);
    EXPECT_EQ(loaded.transport, typed.transport);
    // Compared with a literal pair rather than the typed snapshot.
    EXPECT_EQ(loaded.diningRoom, (std::array<bool, 2>{false, true}));
    EXPECT_EQ(loaded.descriptive, typed.descriptive);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(loaded.answers[k], typed.answers[k].leftJustified(AnswerRows[k].items)) << k;
    // Opening a saved case also computes its result; the heading's age is the typed birth year
    // subtracted from the year the test fixes.
    ASSERT_NE(controller->result(), nullptr);
    EXPECT_EQ(controller->result()->heading.edatCas, 2026 - typed.birthYear.toInt());
    EXPECT_TRUE(window->isTabEnabled(Principal::TabResultats));
    EXPECT_TRUE(window->isTabEnabled(Principal::TabPerfil));
    // An opened case is tagged "EDITAR", while new-case mode shows "CAS NOU".
    EXPECT_EQ(general().tag(), "EDITAR");

    // Edit and save: the same row is rewritten.
    general().T1()->setText("Pere");
    // Saving an opened case rewrites its own row: the count stays at 1 and the stored initials
    // change.
    pressCommand(*window, Principal::Desa);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(caseCount(), 1);
    EXPECT_EQ(database->scalar("SELECT \"Inicials\" FROM \"Alumne\"").toString(), "Pere");
    EXPECT_EQ(visibleCommands(), (std::set<int>{0, 1, 8}));
}

// For each kind of refused save, checks the message, that nothing is stored, the command set, the
// front panel, the focused box and the caret.
TEST_F(CaseStoreTest, ARefusedSaveSaysWhyAndPutsTheFocusOnTheFault)
{
    // row -1 puts the focus on the name box and caret -1 skips the caret check.
    const struct Case {
        const char *name;
        QString person;
        std::array<QString, 5> strings;
        const char *panel;
        int row; // answer box with the focus, -1 for the name box
        int caret;
        QString message;
    } cases[] = {
        {"HM and HVC too long",
         "Pere",
         {QString(19, '1'), "", "", QString(20, '1'), ""},
         "Escales",
         0,
         -1,
         "L'escala d'habilitats motores conté més respostes de les possibles. Si us plau, "
         "reviseu-la."},
        {"a pasted letter",
         "Pere",
         {"", "", "12x3", "", ""},
         "Escales",
         2,
         2,
         "L'escala d'habilitats per a la vida personal conté respostes no vàlides. Si us plau, "
         "reviseu-la."},
        {"no name",
         "",
         {"", "", "", "", ""},
         "DGenerals",
         -1,
         -1,
         "Cal introduir un nom o referència de la persona avaluada. Assegureu-vos també de que "
         "l'EAP i l'any de "
         "naixement siguin els correctes."},
    };
    // Set once for every case. The Cancella pressed at the end of each round is answered through
    // it, and the round starts by clearing `shown`.
    boxes.answerWith(MessageBox::Yes); // "Cancel·la" discards what was typed
    for (const Case &c : cases) {
        shown.clear();
        pressCommand(*window, Principal::IntrodueixCasNou);
        fillCase(c.person, c.strings);
        // Another tab is brought to the front first, so the test proves the refusal moves the
        // front panel to the one at fault.
        window->showTab(Principal::TabDescriptius);
        pressCommand(*window, Principal::Desa);

        // Exactly one box, so the refusal is reported once and not per faulty row. In the first
        // case two rows are too long, yet the message and the focus go to row 0 only.
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].title, "Procés cancel·lat") << c.name;
        EXPECT_EQ(shown[0].text, c.message) << c.name;
        EXPECT_EQ(caseCount(), 0) << c.name;
        EXPECT_EQ(visibleCommands(), (std::set<int>{2, 3}))
            << c.name << ": Desa and Cancel·la stay";
        EXPECT_EQ(window->frontPanel()->formName(), c.panel) << c.name;
        QWidget *expected =
            c.row < 0 ? static_cast<QWidget *>(general().T1()) : answers().Text1(c.row);
        EXPECT_EQ(QApplication::focusWidget(), expected) << c.name;
        // In the letter case the caret sits at 2, the index of the 'x' in "12x3".
        if (c.caret >= 0) {
            EXPECT_EQ(answers().Text1(c.row)->cursorPosition(), c.caret) << c.name;
        }
        EXPECT_EQ(general().T1()->text(), c.person) << c.name << ": the entries stay";
        // Discards the entries so the next case starts from the new-case mode on empty panels.
        pressCommand(*window, Principal::Cancella);
    }
}

TEST_F(CaseStoreTest, ADatabaseErrorKeepsTheEntriesAndTheMode)
{
    openDatabase(true); // every write now fails in the engine
    pressCommand(*window, Principal::IntrodueixCasNou);
    fillCase("Pere", sampleAnswers);
    pressCommand(*window, Principal::Desa);
    ASSERT_EQ(shown.size(), 1u);
    // The engine's own failure text is passed on in a critical box.
    EXPECT_EQ(shown[0].icon, MessageBox::Critical);
    EXPECT_TRUE(shown[0].text.contains("readonly")) << shown[0].text.toStdString();
    // The failed write leaves new-case mode in place, with Desa and Cancel·la, the tag and
    // everything typed.
    EXPECT_EQ(visibleCommands(), (std::set<int>{2, 3}));
    EXPECT_EQ(general().tag(), "CAS NOU");
    EXPECT_EQ(general().T1()->text(), "Pere");
    EXPECT_EQ(answers().Text1(4)->text(), sampleAnswers[4]);
    EXPECT_EQ(caseCount(), 0);

    // Once the database can be written again the same entries are saved.
    openDatabase(false);
    // Clears the first failure so the second save is judged on its own messages.
    shown.clear();
    // The entries still on the panels are saved without being typed again.
    pressCommand(*window, Principal::Desa);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(caseCount(), 1);
}

TEST_F(CaseStoreTest, CancelClearsEveryPanel)
{
    boxes.answerWith(MessageBox::Yes); // asked first, the entries discarded
    pressCommand(*window, Principal::IntrodueixCasNou);
    fillCase("Pere", sampleAnswers);
    // Cancel asks first, shown as a Question box; the fixture answers Yes, so the panels are
    // cleared.
    pressCommand(*window, Principal::Cancella);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MessageBox::Question);
    const CaseEntries cleared = controller->entries();
    EXPECT_TRUE(cleared.name.isEmpty());
    EXPECT_EQ(general().Combo1(3)->currentIndex(), 0) << "the newest birth year";
    // A cleared panel falls back to "B01" for the EAP rather than to an empty value.
    EXPECT_EQ(cleared.eap, "B01");
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(cleared.descriptive[i], 0);
    for (const QString &text : cleared.answers)
        EXPECT_TRUE(text.isEmpty());
    for (const QString &text : cleared.internalResources)
        EXPECT_TRUE(text.isEmpty());
    for (bool ticked : cleared.psychologistModules)
        EXPECT_FALSE(ticked);
    EXPECT_EQ(cleared.transport, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(caseCount(), 0);
}

} // namespace

// Two assessments of one pupil: each save stores its moment, and the list
// tells the rows apart by number and date; a re-save moves the date on.
TEST_F(CaseStoreTest, EachSaveStoresItsMomentAndTheListShowsIt)
{
    // savedOn sets the moment that each save records.
    for (const QDateTime &when : {QDateTime(QDate(2026, 3, 2), QTime(10, 15)),
                                  QDateTime(QDate(2026, 11, 23), QTime(9, 41, 5))}) {
        savedOn = when;
        pressCommand(*window, Principal::IntrodueixCasNou);
        fillCase(QStringLiteral("Pau Soler"), sampleAnswers);
        pressCommand(*window, Principal::Desa);
        ASSERT_TRUE(shown.empty());
    }
    // The first row keeps its own moment, stored in ISO form to the second.
    EXPECT_EQ(
        database->scalar("SELECT \"DataDesat\" FROM \"Alumne\" WHERE \"Referència\"=1").toString(),
        "2026-03-02T10:15:00");

    pressCommand(*window, Principal::VeuLlista);
    const QAbstractItemModel *rows = window->llistats().LV1()->model();
    ASSERT_EQ(rows->rowCount(), 2);
    QStringList dates;
    // Reference and saved date are joined per row and then sorted, so the test does not rely on
    // the list's row order. The list shows the date as day/month/year.
    for (int r = 0; r < 2; ++r)
        dates << rows->index(r, caselist::CaseListModel::Refe).data().toString() + " "
                     + rows->index(r, caselist::CaseListModel::Desat).data().toString();
    dates.sort();
    EXPECT_EQ(dates, (QStringList{"1 02/03/2026", "2 23/11/2026"}));

    // Opened and saved later without a change: nothing is written, and the
    // case keeps the date it was last saved.
    openCaseFromList(1);
    // A later moment is set before an unchanged save, so if that save wrote, the stored moment
    // would move.
    savedOn = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
    pressCommand(*window, Principal::Desa);
    EXPECT_EQ(
        database->scalar("SELECT \"DataDesat\" FROM \"Alumne\" WHERE \"Referència\"=1").toString(),
        "2026-03-02T10:15:00");

    // Saved again with a change: the date of the last save.
    openCaseFromList(1);
    // Changing one resource box makes the next save write, and it stamps the moment set just
    // before.
    general().Text2(0)->setText("15");
    pressCommand(*window, Principal::Desa);
    EXPECT_EQ(
        database->scalar("SELECT \"DataDesat\" FROM \"Alumne\" WHERE \"Referència\"=1").toString(),
        "2026-12-01T08:00:00");
}
