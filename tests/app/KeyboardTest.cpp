// A whole case by keyboard only: keys go to whatever has the focus on the
// real window, as a user's keystrokes do.
#include "app/HelpWindow.h"
#include "base/gui/widgets/ShapeWidget.h"
#include "base/gui/widgets/TabLabel.h"
#include "casestore/CaseRecord.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Descriptius.h"
#include "forms/panels/Escales.h"
#include "results/panels/Grafics.h"
#include "results/panels/Resultats.h"
#include "support/CaseWindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <functional>
#include <optional>

using tavex::MessageBox;
using tavex::Principal;

namespace {

class Keyboard : public CaseWindowFixture {
protected:
    QWidget *focused() const
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w : window.get();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focused(), key, modifiers);
    }

    // Types `text` into the focused control, one keystroke a character.
    void type(const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClick(focused(), char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }

    // Presses Tab until `target` has the focus; fails when it never comes.
    void tabTo(QWidget *target)
    {
        for (int i = 0; i < 80 && focused() != target; ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(focused(), target) << "Tab never reaches " << target->objectName().toStdString();
    }

    // Saves a case named `name` of team B01 through the window.
    void saveCase(const QString &name)
    {
        pressCommand(*window, Principal::IntrodueixCasNou);
        window->dGenerals().T1()->setText(name);
        pressCommand(*window, Principal::Desa);
    }
};

} // namespace

TEST_F(Keyboard, AWholeNewCaseIsTypedAndSavedWithKeysOnly)
{
    tavex::DGenerals &general = window->dGenerals();
    tavex::Descriptius &descriptive = window->descriptius();
    tavex::Escales &answers = window->escales();

    tabTo(window->command(Principal::IntrodueixCasNou));
    press(Qt::Key_Return);
    ASSERT_EQ(window->modeMarker(), "CAS NOU");
    EXPECT_EQ(focused(), general.T1()) << "the focus lands in the first field";

    type(QStringLiteral("Josep Pagès"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), general.Combo1(tavex::DGenerals::BirthYearList));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    const QString birthYear = general.Combo1(tavex::DGenerals::BirthYearList)->currentText();
    tabTo(general.Combo1(tavex::DGenerals::TeamList));
    for (int i = 0; i < 6; ++i)
        press(Qt::Key_Down); // B07
    tabTo(general.Combo1(tavex::DGenerals::SchoolingList));
    press(Qt::Key_Down);
    press(Qt::Key_Down); // "3 Agrupament específic en CO"
    tabTo(general.Combo1(tavex::DGenerals::TypologyList));
    press(Qt::Key_Down); // "02 Dèficit intel·lectual"
    tabTo(general.Text2(0));
    type("120");
    press(Qt::Key_Tab);
    type("45");
    tabTo(general.Text3(4));
    type("30");
    tabTo(general.Check1(1));
    press(Qt::Key_Space);
    tabTo(general.Check3(0));
    press(Qt::Key_Space);

    press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(window->frontPanel(), &descriptive);
    EXPECT_EQ(focused(), descriptive.Combo2(0));
    press(Qt::Key_Down);
    press(Qt::Key_Down); // "2 Femení"
    tabTo(descriptive.Combo2(5));
    press(Qt::Key_Down);
    press(Qt::Key_Down); // "02 Autisme"

    press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(window->frontPanel(), &answers);
    EXPECT_EQ(focused(), answers.Text1(0));
    type("012301230123012301");
    press(Qt::Key_Tab);
    type("3 21");
    tabTo(answers.Text1(4));
    type("54");

    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(shown.empty()) << shown.front().text.toStdString();
    EXPECT_EQ(visibleCommands(), startCommands);
    ASSERT_EQ(caseCount(), 1);
    EXPECT_EQ(window->notice()->text(), "Cas desat: B07-1");

    auto row = database->openQuery("SELECT * FROM \"Alumne\"", {});
    const tavex::LoadedCase stored = tavex::readCase(*row);
    EXPECT_EQ(stored.heading.name, QStringLiteral("Josep Pagès"));
    EXPECT_EQ(stored.eap, "B07");
    EXPECT_EQ(stored.heading.birthYear, birthYear.toInt());
    EXPECT_EQ(stored.schooling, 2);
    EXPECT_EQ(stored.typology, 1);
    EXPECT_EQ(stored.internalResources[0], 120);
    EXPECT_EQ(stored.internalResources[1], 45);
    EXPECT_EQ(stored.externalResources[4], 30);
    EXPECT_EQ(stored.psychologistModules, 2);
    EXPECT_TRUE(stored.transport);
    EXPECT_EQ(stored.descriptive[0], 2);
    EXPECT_EQ(stored.descriptive[5], 2);
    EXPECT_EQ(stored.answers[0], "012301230123012301");
    EXPECT_EQ(stored.answers[1], QStringLiteral("3 21").leftJustified(19));
    EXPECT_EQ(stored.answers[4], QStringLiteral("54").leftJustified(16));
}

TEST_F(Keyboard, ACaseOpensFromTheListWithReturnAndCtrlTabReachesResultats)
{
    saveCase("Anna");
    saveCase("Pere");

    tabTo(window->command(Principal::VeuLlista));
    press(Qt::Key_Return);
    ASSERT_EQ(window->frontPanel(), &window->llistats());
    ASSERT_EQ(focused(), window->llistats().LV1());
    press(Qt::Key_Down); // the first row, then the second: Pere
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(window->modeMarker(), "EDITAR");
    EXPECT_EQ(window->dGenerals().T1()->text(), "Pere");
    EXPECT_EQ(window->currentTab(), Principal::TabDGenerals);

    // Llistats is disabled in edit mode: from Escales the next enabled tab
    // round the six is Resultats.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int tab;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, Principal::TabDescriptius},
        {Qt::Key_PageDown, Qt::ControlModifier, Principal::TabEscales},
        {Qt::Key_Tab, Qt::ControlModifier, Principal::TabResultats},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, Principal::TabEscales},
        {Qt::Key_PageUp, Qt::ControlModifier, Principal::TabDescriptius},
        {Qt::Key_PageUp, Qt::ControlModifier, Principal::TabDGenerals},
        {Qt::Key_PageUp, Qt::ControlModifier, Principal::TabPerfil},
        {Qt::Key_PageUp, Qt::ControlModifier, Principal::TabResultats},
        // Ctrl+Shift+Tab as X11 reports it: Tab with Shift held.
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, Principal::TabEscales},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, Principal::TabDescriptius},
        {Qt::Key_Tab, Qt::ControlModifier, Principal::TabEscales},
        {Qt::Key_Tab, Qt::ControlModifier, Principal::TabResultats},
    };
    for (const auto &step : steps) {
        press(step.key, step.modifiers);
        SCOPED_TRACE(step.tab);
        EXPECT_EQ(window->currentTab(), step.tab);
        EXPECT_EQ(window->frontPanel(), window->tabPanel(step.tab));
        EXPECT_EQ(window->tabFace(step.tab)->fillColour(), Principal::chosenTabColour());
        EXPECT_TRUE(window->frontPanel()->isAncestorOf(focused())
                    || focused() == window->frontPanel())
            << "the keys follow the tab chosen";
    }
    EXPECT_TRUE(window->tabLabel(Principal::TabResultats)->isChosen());
    EXPECT_FALSE(window->tabLabel(Principal::TabDGenerals)->isChosen());
}

TEST_F(Keyboard, ReturnSpaceOrEnterOpenTheRowWithTheFocusFrame)
{
    saveCase("Anna");
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
        SCOPED_TRACE(int(key));
        // The list takes the focus with its first row current, none selected.
        press(Qt::Key_L, Qt::ControlModifier);
        ASSERT_EQ(focused(), window->llistats().LV1());
        press(key);
        EXPECT_EQ(window->modeMarker(), "EDITAR");
        EXPECT_EQ(window->dGenerals().T1()->text(), "Anna");
        pressCommand(*window, Principal::Cancella);
    }
}

// Both commands under the list are reached from it with Tab alone.
TEST_F(Keyboard, TabReachesTheListsCommands)
{
    saveCase("Anna");
    press(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(focused(), window->llistats().LV1());
    tabTo(window->llistats().exportButton());
    tabTo(window->llistats().importButton());
}

TEST_F(Keyboard, CtrlTabOffersOnlyEnabledTabs)
{
    // Start state: no tab is enabled, nothing happens.
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(window->currentTab(), -1);
    EXPECT_EQ(window->frontPanel(), nullptr);

    // A new case: the three data tabs, round and round.
    pressCommand(*window, Principal::IntrodueixCasNou);
    const int forward[] = {Principal::TabDescriptius, Principal::TabEscales,
                           Principal::TabDGenerals, Principal::TabDescriptius};
    for (int tab : forward) {
        press(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(window->currentTab(), tab);
    }
    // The search: only its own tab, which stays chosen.
    window->dGenerals().T1()->clear();
    window->descriptius().Combo2(0)->setCurrentIndex(0);
    pressCommand(*window, Principal::Cancella);
    pressCommand(*window, Principal::CercaCas);
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(window->currentTab(), Principal::TabDGenerals);
}

TEST_F(Keyboard, CommandKeysWorkOnlyWhereTheCommandIsOffered)
{
    // Ctrl+S in the start state saves nothing; Ctrl+L shows the list;
    // Ctrl+F starts a search.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(caseCount(), 0);
    EXPECT_TRUE(shown.empty());

    saveCase("Anna");
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(window->frontPanel(), &window->llistats());
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(window->modeMarker(), "CERCAR");
    // Ctrl+L is not offered while searching; Esc leaves the search.
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(window->frontPanel(), &window->dGenerals());
    press(Qt::Key_Escape);
    EXPECT_EQ(visibleCommands(), startCommands);
    EXPECT_EQ(window->frontPanel(), nullptr);

    // Return and Space on a focused command press it.
    tabTo(window->command(Principal::IntrodueixCasNou));
    press(Qt::Key_Return);
    EXPECT_EQ(window->modeMarker(), "CAS NOU");
    tabTo(window->command(Principal::Cancella));
    press(Qt::Key_Space);
    EXPECT_EQ(visibleCommands(), startCommands);

    // Each command with a key says so to assistive technology.
    const struct {
        int command;
        const char *keys;
    } keys[] = {{Principal::Desa, "Ctrl+S"},
                {Principal::Cancella, "Esc"},
                {Principal::CercaCas, "Ctrl+F"},
                {Principal::VeuLlista, "Ctrl+L"}};
    for (const auto &k : keys)
        EXPECT_EQ(window->command(k.command)->accessibleDescription(),
                  QStringLiteral("Drecera de teclat: %1").arg(QLatin1String(k.keys)));
}

// Return and Enter press whatever button has the focus: in the command
// column, on the panels and in the program's other windows. A text box and
// a toggling box keep their own Return.
TEST_F(Keyboard, ReturnAndEnterPressTheFocusedButtonEverywhere)
{
    saveCase("Anna");
    openCaseFromList(1);
    pressCommand(*window, Principal::Cancella);
    listExport->dialogs().askTarget = [](QWidget *, const QString &) {
        return std::optional<tavex::ListExportController::Target>();
    };
    caseImport->dialogs().askSource = [](QWidget *, const QString &) { return QString(); };
    const auto backToStart = [&] {
        if (window->helpWindow())
            window->helpWindow()->close();
        if (!window->isActiveWindow()) {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        if (window->command(Principal::Cancella)->isVisible() || window->modeMarker() == "CERCAR")
            press(Qt::Key_Escape);
    };
    const struct {
        const char *what;
        std::function<QAbstractButton *()> reach; // shows the button from the start state
    } buttons[] = {
        {"the command Introdueix un cas nou",
         [&] { return window->command(Principal::IntrodueixCasNou); }},
        {"Exporta la llista… of the case list",
         [&] {
             press(Qt::Key_L, Qt::ControlModifier);
             return window->llistats().exportButton();
         }},
        {"Importa casos… of the case list",
         [&] {
             press(Qt::Key_L, Qt::ControlModifier);
             return window->llistats().importButton();
         }},
        {"Cancel·lar of the search",
         [&] {
             press(Qt::Key_F, Qt::ControlModifier);
             return window->dGenerals().Command2();
         }},
        {"Tancar of the centile graph",
         [&] {
             openCaseFromList(1);
             window->showTab(Principal::TabResultats);
             emit window->resultats().graphRequested(1);
             return window->grafics().C1();
         }},
        {"Tanca of the help window",
         [&] {
             press(Qt::Key_F1);
             return window->helpWindow()->closeButton();
         }},
    };
    for (const auto &b : buttons) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(QStringLiteral("%1, key %2").arg(b.what).arg(int(key)).toStdString());
            backToStart();
            QAbstractButton *button = b.reach();
            ASSERT_TRUE(button->isVisible());
            button->activateWindow();
            button->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == button; }, 2000));
            QSignalSpy pressed(button, &QAbstractButton::clicked);
            press(key);
            EXPECT_EQ(pressed.count(), 1);
        }
    }
    backToStart();

    // The name box: Return moves on to the birth year. A case-management
    // box: Return neither ticks it nor leaves it (Space ticks it).
    pressCommand(*window, Principal::IntrodueixCasNou);
    tavex::DGenerals &general = window->dGenerals();
    general.T1()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), general.Combo1(tavex::DGenerals::BirthYearList));
    general.Check1(0)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_FALSE(general.Check1(0)->isChecked());
    EXPECT_EQ(focused(), general.Check1(0));
    press(Qt::Key_Space);
    EXPECT_TRUE(general.Check1(0)->isChecked());
}

TEST_F(Keyboard, TabNeverVisitsAPanelThatIsCovered)
{
    saveCase("Anna");
    pressCommand(*window, Principal::VeuLlista);
    pressCommand(*window, Principal::IntrodueixCasNou);
    // The list stays visible behind the general data.
    ASSERT_TRUE(window->llistats().isVisible());
    for (int i = 0; i < 120; ++i) {
        press(Qt::Key_Tab);
        ASSERT_FALSE(window->llistats().isAncestorOf(focused())) << "after " << i + 1 << " Tabs";
    }
}

TEST_F(Keyboard, EscClosesTheCentilGraphAsTancarDoes)
{
    saveCase("Anna");
    openCaseFromList(1);
    window->showTab(Principal::TabResultats);
    emit window->resultats().graphRequested(1); // a click on a scale's name
    ASSERT_EQ(window->frontPanel(), &window->grafics());

    press(Qt::Key_Escape);
    EXPECT_FALSE(window->grafics().isVisible());
    EXPECT_EQ(window->frontPanel(), &window->resultats());
    EXPECT_EQ(window->modeMarker(), "EDITAR") << "only the graph closed";
    EXPECT_TRUE(shown.empty());
}

TEST_F(Keyboard, EscInAnOpenListClosesOnlyTheList)
{
    saveCase("Pere");
    struct Start {
        const char *what;
        std::function<void()> begin;
        const char *mode;
    };
    const Start starts[] = {
        {"a new case with nothing typed",
         [this] { pressCommand(*window, Principal::IntrodueixCasNou); }, "CAS NOU"},
        {"an opened case", [this] { openCaseFromList(1); }, "EDITAR"},
    };
    for (const Start &start : starts) {
        SCOPED_TRACE(start.what);
        start.begin();
        QComboBox *team = window->dGenerals().Combo1(tavex::DGenerals::TeamList);
        const QString teamBefore = team->currentText();
        const QString nameBefore = window->dGenerals().T1()->text();
        tabTo(team);
        press(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([team] { return team->view()->isVisible(); }));
        ASSERT_EQ(QApplication::activePopupWidget(), team->view()->window());

        press(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([team] { return !team->view()->isVisible(); }));
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(window->modeMarker(), start.mode);
        EXPECT_EQ(team->currentText(), teamBefore);
        EXPECT_EQ(window->dGenerals().T1()->text(), nameBefore);
        EXPECT_TRUE(window->command(Principal::Desa)->isVisible());
        EXPECT_EQ(focused(), team) << "the focus is back on the closed list";

        // A screen reader holds each press and has Qt deliver it again to the
        // window, after the list has closed: that is still the same press.
        QCoreApplication::postEvent(
            window->windowHandle(),
            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(
            window->windowHandle(),
            new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::sendPostedEvents(window->windowHandle());
        EXPECT_EQ(window->modeMarker(), start.mode) << "the press delivered again cancelled";
        EXPECT_TRUE(window->command(Principal::Desa)->isVisible());

        // The next Esc cancels the case, as it does without a list opened.
        press(Qt::Key_Escape);
        EXPECT_EQ(visibleCommands(), startCommands);
        EXPECT_TRUE(shown.empty());
    }
}

TEST_F(Keyboard, CancellaAsksBeforeDiscardingEntriesAndNoKeepsThem)
{
    const QString question =
        QStringLiteral("Hi ha dades del cas sense desar. Voleu descartar-les?");
    pressCommand(*window, Principal::IntrodueixCasNou);
    window->dGenerals().T1()->setText("Marta");
    window->escales().Text1(0)->setText("012301230123012301");
    window->showTab(Principal::TabEscales);

    boxes.answerWith(MessageBox::No);
    press(Qt::Key_Escape);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, question);
    EXPECT_EQ(shown[0].title, QStringLiteral("Cancel·la"));
    EXPECT_EQ(shown[0].icon, MessageBox::Question);
    EXPECT_EQ(window->modeMarker(), "CAS NOU");
    EXPECT_EQ(window->dGenerals().T1()->text(), "Marta");
    EXPECT_EQ(window->escales().Text1(0)->text(), "012301230123012301");
    EXPECT_EQ(window->frontPanel(), &window->escales());
    EXPECT_TRUE(window->command(Principal::Desa)->isVisible());

    boxes.answerWith(MessageBox::Yes);
    pressCommand(*window, Principal::Cancella);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(visibleCommands(), startCommands);
    EXPECT_TRUE(window->dGenerals().T1()->text().isEmpty());

    // Nothing typed: no question.
    shown.clear();
    pressCommand(*window, Principal::IntrodueixCasNou);
    pressCommand(*window, Principal::Cancella);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(caseCount(), 0);

    // An opened case only looked at: its blank answer lines, emptied on
    // the answers panel, are no change.
    saveCase("Pere");
    openCaseFromList(1);
    window->showTab(Principal::TabEscales);
    ASSERT_TRUE(window->escales().Text1(0)->text().isEmpty());
    shown.clear();
    pressCommand(*window, Principal::Cancella);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(visibleCommands(), startCommands);
}

TEST_F(Keyboard, TheSavedNoticeNamesTheCaseAndGoesByItself)
{
    saveCase("Anna");
    EXPECT_EQ(window->notice()->text(), "Cas desat: B01-1");
    // It appears once the save has done its changes to the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->notice()->isVisible(); }));
    // It covers nothing: no command, tab or panel overlaps it.
    const QRect notice = window->notice()->geometry();
    for (int i = 0; i < Principal::CommandCount; ++i)
        EXPECT_FALSE(notice.intersects(window->command(i)->geometry())) << i;
    EXPECT_FALSE(notice.intersects(window->workArea()->geometry()));

    // An edited case names its own reference.
    saveCase("Pere");
    openCaseFromList(2);
    window->dGenerals().Combo1(tavex::DGenerals::TeamList)->setCurrentText("G03");
    pressCommand(*window, Principal::Desa);
    EXPECT_EQ(window->notice()->text(), "Cas desat: G03-2");
    // It goes by itself, a few seconds later.
    QTest::qWait(Principal::NoticeMs / 2);
    EXPECT_FALSE(window->notice()->text().isEmpty());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window->notice()->text().isEmpty(); }, Principal::NoticeMs));

    // A refused save says nothing of the kind.
    pressCommand(*window, Principal::IntrodueixCasNou);
    pressCommand(*window, Principal::Desa); // no name
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(window->notice()->text().isEmpty());
}
