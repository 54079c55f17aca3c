// The main window's modes: commands, tabs, mode marker and panels.
#include "WindowFixture.h"

#include "base/gui/widgets/ShapeWidget.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Escales.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <vector>

using tavex::Principal;
using tavex::TabLabel;

namespace {

// One row of the table: the steps to run, whether the fixture refuses the save, and the window
// state and ordered list of recorded calls expected once the steps are done.
struct StateCase {
    const char *what;
    std::vector<int> commands;
    bool refuseSave;
    std::set<int> visibleCommands;
    std::set<int> enabledTabs;
    QString marker;
    QString front;
    std::set<QString> visiblePanels;
    QStringList calls;
};

// Sends a button-less move to the widget's centre, a 100×20 label getting (50, 10), with the
// matching screen position; sendEvent delivers it at once, so the colour can be checked on the
// next line.
void sendMouseMove(QWidget *widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

// Steps of a sequence: a command button C1(i), or what the panels report.
constexpr int CaseChosenInList = -1; // a double-click on a row of the list
// The panel reports are negative so they can never clash with a command index, which counts from
// 0.
constexpr int SearchCancelled = -2;  // "Cancel·lar" of the search

class StateTable : public WindowFixture {
protected:
    // Runs one step of a sequence: the two negative values are acted out on the panels, and any
    // other value presses that command button.
    void step(int what)
    {
        if (what == CaseChosenInList)
            chooseCaseInList();
        else if (what == SearchCancelled)
            QTest::mouseClick(window->dGenerals().Command2(), Qt::LeftButton);
        else
            pressCommand(*window, what);
    }
};

TEST_F(StateTable, CommandSequencesLeaveTheWindowInTheirState)
{
    // Calls pile up over a sequence: "save an edited case" loads, saves as edited, then clears, in
    // that order; a refused save stops before the clear.
    const StateCase cases[] = {
        {"start", {}, false, startCommands, {}, "", "", {}, {}},
        {"list", {8}, false, startCommands, {0}, "", "Llistats", {"Llistats"}, {}},
        {"new case", {0}, false, {2, 3}, {3, 4, 5}, "CAS NOU", "DGenerals", {"DGenerals"}, {}},
        {"new case from the list",
         {8, 0},
         false,
         {2, 3},
         {3, 4, 5},
         "CAS NOU",
         "DGenerals",
         {"DGenerals", "Llistats"},
         {}},
        {"search", {1}, false, {}, {3}, "CERCAR", "DGenerals", {"DGenerals"}, {}},
        {"edit",
         {CaseChosenInList},
         false,
         editCommands,
         {1, 2, 3, 4, 5},
         "EDITAR",
         "DGenerals",
         {"DGenerals"},
         {"CarregaCas"}},
        {"cancel hides every panel and keeps the marker",
         {8, 0, 2},
         false,
         startCommands,
         {},
         "CAS NOU",
         "",
         {},
         {"NetejaCas"}},
        {"save a new case",
         {0, 3},
         false,
         startCommands,
         {},
         "CAS NOU",
         "",
         {},
         {"DesaCasNou", "NetejaCas"}},
        {"save an edited case",
         {CaseChosenInList, 3},
         false,
         startCommands,
         {},
         "EDITAR",
         "",
         {},
         {"CarregaCas", "DesaCasEditat", "NetejaCas"}},
        {"a refused save keeps new-case mode",
         {0, 3},
         true,
         {2, 3},
         {3, 4, 5},
         "CAS NOU",
         "DGenerals",
         {"DGenerals"},
         {"DesaCasNou"}},
        {"a refused save keeps edit mode",
         {CaseChosenInList, 3},
         true,
         editCommands,
         {1, 2, 3, 4, 5},
         "EDITAR",
         "DGenerals",
         {"DGenerals"},
         {"CarregaCas", "DesaCasEditat"}},
        {"export and printouts change nothing",
         {CaseChosenInList, 9, 10, 6},
         false,
         editCommands,
         {1, 2, 3, 4, 5},
         "EDITAR",
         "DGenerals",
         {"DGenerals"},
         {"CarregaCas", "ExportaRespostes", "ImprimeixRespostes", "ImprimeixResultats"}},
        {"the list from the start state after a search",
         {1, SearchCancelled, 8},
         false,
         startCommands,
         {0},
         "CERCAR",
         "Llistats",
         {"Llistats"},
         {"NetejaCas"}},
    };
    for (const StateCase &c : cases) {
        // Each sequence starts from a window built anew, so a row never depends on the rows before
        // it.
        SetUp(); // a fresh window for every sequence
        SCOPED_TRACE(c.what);
        // Must be set before the steps run so that a save among them is refused or accepted as the
        // row says.
        refuseSave = c.refuseSave;
        for (int what : c.commands)
            step(what);
        EXPECT_EQ(visibleCommands(), c.visibleCommands); // never C1(5)
        EXPECT_EQ(enabledTabs(), c.enabledTabs);
        EXPECT_EQ(window->modeMarker(), c.marker);
        EXPECT_EQ(frontPanelName(), c.front);
        EXPECT_EQ(visiblePanels(), c.visiblePanels);
        // The calls are compared as an ordered list, so an extra, missing or reordered call fails
        // the row.
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(StateTable, AClickOnACommandButtonRunsItsCommand)
{
    // The same command as a real mouse click on the button rather than through pressCommand,
    // checked by its marker and the single clear on cancel.
    QTest::mouseClick(window->command(Principal::IntrodueixCasNou), Qt::LeftButton);
    EXPECT_EQ(window->modeMarker(), "CAS NOU");
    QTest::mouseClick(window->command(Principal::Cancella), Qt::LeftButton);
    EXPECT_EQ(visibleCommands(), startCommands);
    EXPECT_EQ(calls, QStringList{"NetejaCas"});
}

// In the start state no tab is enabled, so clicking all of them brings no panel up.
TEST_F(StateTable, OnlyEnabledTabsCanBeClicked)
{
    for (int i = 0; i < Principal::TabCount; ++i)
        QTest::mouseClick(window->tabLabel(i), Qt::LeftButton);
    EXPECT_EQ(visiblePanels(), std::set<QString>{});

    pressCommand(*window, Principal::IntrodueixCasNou);
    // The list tab is not among the new-case mode's enabled tabs (3, 4 and 5), so the front panel
    // stays put.
    QTest::mouseClick(window->tabLabel(Principal::TabLlistats), Qt::LeftButton);
    EXPECT_EQ(frontPanelName(), "DGenerals");

    int activations = 0;
    // Connected after DGenerals is in front, so only activations of Escales from here on are
    // counted.
    QObject::connect(&window->escales(), &tavex::Panel::activated, [&] { ++activations; });
    QTest::mouseClick(window->tabLabel(Principal::TabEscales), Qt::LeftButton);
    EXPECT_EQ(frontPanelName(), "Escales");
    EXPECT_EQ(visiblePanels(), (std::set<QString>{"DGenerals", "Escales"}));
    // Only the front tab takes the chosen colour; every other tab keeps the plain one.
    for (int i = 0; i < Principal::TabCount; ++i)
        EXPECT_EQ(window->tabFace(i)->fillColour(), i == Principal::TabEscales
                                                        ? Principal::chosenTabColour()
                                                        : Principal::tabColour())
            << i;

    // Every coming to the front is an activation, also of the panel already in front.
    QTest::mouseClick(window->tabLabel(Principal::TabEscales), Qt::LeftButton);
    QTest::mouseClick(window->tabLabel(Principal::TabDGenerals), Qt::LeftButton);
    QTest::mouseClick(window->tabLabel(Principal::TabEscales), Qt::LeftButton);
    // The click before the note, one on Escales while it is already in front, and the last one:
    // three in all; the click on DGenerals activates another panel.
    EXPECT_EQ(activations, 3);
    EXPECT_EQ(frontPanelName(), "Escales");
}

TEST_F(StateTable, HoverTurnsTheLastTouchedTabBlue)
{
    const QColor blue(0, 0, 255);
    const QColor black(0, 0, 0);
    // Edit mode enables tabs 1 to 5 and leaves the list tab disabled.
    chooseCaseInList();
    TabLabel *resultats = window->tabLabel(Principal::TabResultats);
    TabLabel *dades = window->tabLabel(Principal::TabDGenerals);

    sendMouseMove(resultats);
    EXPECT_EQ(resultats->textColour(), blue);
    sendMouseMove(dades);
    EXPECT_EQ(resultats->textColour(), black);
    EXPECT_EQ(dades->textColour(), blue);

    // Leaving the tabs changes nothing, and neither does a disabled tab.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(dades, &leave);
    sendMouseMove(window->workArea());
    sendMouseMove(window.get());
    // The list tab is disabled in edit mode, so moving over it leaves Dades generals blue.
    sendMouseMove(window->tabLabel(Principal::TabLlistats));
    for (int i = 0; i < Principal::TabCount; ++i)
        EXPECT_EQ(window->tabLabel(i)->textColour(), i == Principal::TabDGenerals ? blue : black)
            << i;
}

TEST_F(StateTable, ControlsCarryTheirNamesForAutomation)
{
    // Indexed by command number; the null entry is C1(5), of which only a non-empty accessible
    // name is checked.
    const char *captions[] = {"Introdueix un cas nou",
                              "Cerca un cas",
                              "Cancel·la",
                              "Desa",
                              "Esborra el cas",
                              nullptr,
                              "Imprimeix resultats",
                              "Edita el cas",
                              "Veu la llista",
                              "Exporta respostes",
                              "Imprimeix respostes"};
    for (int i = 0; i < Principal::CommandCount; ++i) {
        // The buttons are found by object name, so the name pattern itself is part of what is
        // tested.
        auto *button = window->findChild<QPushButton *>(QStringLiteral("C1(%1)").arg(i));
        ASSERT_NE(button, nullptr) << i;
        EXPECT_FALSE(button->accessibleName().isEmpty());
        if (captions[i]) {
            EXPECT_EQ(button->text(), QString::fromUtf8(captions[i]));
            EXPECT_EQ(button->accessibleName(), QString::fromUtf8(captions[i]));
        }
    }
    const char *tabs[] = {"Llistats",       "Resultats",         "Perfils i semblances",
                          "Dades generals", "Descriptius TAVEX", "EscalesTAVEX"};
    for (int i = 0; i < Principal::TabCount; ++i) {
        auto *label = window->findChild<QLabel *>(QStringLiteral("Label1(%1)").arg(i));
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->accessibleName(), QString::fromUtf8(tabs[i]));
        EXPECT_TRUE(label->font().bold());
        // Each tab has two shapes, found by name with the tab's index.
        for (const char *shape : {"Shape1(%1)", "Shape2(%1)"})
            EXPECT_NE(window->findChild<QWidget *>(QString::fromLatin1(shape).arg(i)), nullptr);
    }
    EXPECT_EQ(window->windowTitle(), "TAVEX Anàlisi");
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The expected order is the panels' names sorted alphabetically.
    const QStringList order{"DGenerals", "Descriptius", "Escales",  "Gràfics",
                            "Llistats",  "Perfil",      "Resultats"};
    QStringList loaded;
    for (tavex::Panel *p : window->panels())
        loaded << p->objectName();
    EXPECT_EQ(loaded, order);
}

TEST_F(StateTable, ClosingRunsTheUnloadHandler)
{
    int unloads = 0;
    // Closing must call the handler exactly once and still let the window close.
    window->setUnloadHandler([&] { ++unloads; });
    EXPECT_TRUE(window->close());
    EXPECT_EQ(unloads, 1);
}
