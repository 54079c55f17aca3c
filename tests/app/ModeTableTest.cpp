// The main window's mode table: what each mode offers.
#include "WindowFixture.h"

#include "app/Mode.h"
#include "forms/panels/DGenerals.h"

#include <gtest/gtest.h>
#include <ostream>
#include <set>

using namespace tavex;
using namespace tavex::mainwindow;

namespace tavex {
// Failures name the mode.
void PrintTo(Mode mode, std::ostream *out)
{
    const char *names[] = {"Start", "List", "NewCase", "Search", "SearchFound", "Edit"};
    *out << names[static_cast<int>(mode)];
}
} // namespace tavex

namespace {

std::set<int> members(ControlSet set, int count)
{
    std::set<int> indexes;
    for (int i = 0; i < count; ++i)
        if (contains(set, i))
            indexes.insert(i);
    return indexes;
}

QString markerOf(Mode mode)
{
    const ModeControls &offered = modeControls(mode);
    return offered.marker ? offered.marker() : QString();
}

constexpr Mode allModes[] = {Mode::Start,  Mode::List,        Mode::NewCase,
                             Mode::Search, Mode::SearchFound, Mode::Edit};

} // namespace

using ModeWalk = WindowFixture;

// What the users' manual says each mode offers, as the user sees it: the
// captions of the commands shown, of the tabs that open, and the mode's
// marker on the general data (a mode without one keeps the marker it found).
TEST_F(ModeWalk, EachModeShowsTheCommandsTabsAndMarkerTheManualNames)
{
    const auto shownCommands = [this] {
        std::set<QString> captions;
        for (int command : visibleCommands())
            captions.insert(window->command(command)->text());
        return captions;
    };
    const auto openingTabs = [this] {
        std::set<QString> captions;
        for (int tab : enabledTabs())
            captions.insert(window->tabLabel(tab)->text());
        return captions;
    };
    const std::set<QString> startCaptions{"Introdueix un cas nou", "Cerca un cas", "Veu la llista"};
    const std::set<QString> entryTabs{"Dades generals", "Descriptius TAVEX", "EscalesTAVEX"};
    constexpr int MatchesFound = -1;
    const struct {
        int what; // a command, or what a panel reports
        Mode mode;
        std::set<QString> commands;
        std::set<QString> tabs;
        QString marker;
    } steps[] = {
        {VeuLlista, Mode::List, startCaptions, {"Llistats"}, ""},
        {CercaCas, Mode::Search, {}, {"Dades generals"}, "CERCAR"},
        {MatchesFound, Mode::SearchFound, {"Edita el cas"}, {"Dades generals"}, "CERCAR"},
        {EditaCas,
         Mode::Edit,
         {"Cancel·la", "Desa", "Esborra el cas", "Exporta respostes", "Imprimeix respostes",
          "Imprimeix resultats"},
         {"Resultats", "Perfils i semblances", "Dades generals", "Descriptius TAVEX",
          "EscalesTAVEX"},
         "EDITAR"},
        {Cancella, Mode::Start, startCaptions, {}, "EDITAR"},
        {VeuLlista, Mode::List, startCaptions, {"Llistats"}, "EDITAR"},
        {IntrodueixCasNou, Mode::NewCase, {"Cancel·la", "Desa"}, entryTabs, "CAS NOU"},
    };
    EXPECT_EQ(shownCommands(), startCaptions);
    EXPECT_EQ(openingTabs(), std::set<QString>{});
    for (const auto &step : steps) {
        SCOPED_TRACE(::testing::PrintToString(step.mode));
        if (step.what == MatchesFound) {
            emit window->dGenerals().matchShown(1);
            emit window->dGenerals().matchesFound();
        } else
            pressCommand(*window, step.what);
        ASSERT_EQ(window->mode(), step.mode);
        EXPECT_EQ(shownCommands(), step.commands);
        EXPECT_EQ(openingTabs(), step.tabs);
        EXPECT_EQ(window->modeMarker(), step.marker);
    }
}

// A command offered where it cannot work would do nothing, or the wrong
// thing, when pressed.
TEST(ModeTable, CommandsAreOfferedOnlyWhereTheyCanWork)
{
    for (Mode mode : allModes) {
        SCOPED_TRACE(::testing::PrintToString(mode));
        const ModeControls &offered = modeControls(mode);
        const QString marker = markerOf(mode);
        const bool stored = marker == "EDITAR";
        EXPECT_FALSE(contains(offered.commands, Reservat)) << "C1(5) is never shown";
        // "Desa" chooses its save by the marker its mode wrote, and a mode
        // that can save can also be left without saving.
        if (contains(offered.commands, Desa)) {
            EXPECT_TRUE(marker == "CAS NOU" || stored);
            EXPECT_TRUE(contains(offered.commands, Cancella));
        }
        // Deleting, exporting, printing and the results read a stored case.
        for (int command : {EsborraCas, ExportaRespostes, ImprimeixRespostes, ImprimeixResultats})
            EXPECT_TRUE(stored || !contains(offered.commands, command)) << "C1(" << command << ")";
        for (int tab : {TabResultats, TabPerfil})
            EXPECT_TRUE(stored || !contains(offered.tabs, tab)) << "tab " << tab;
    }
}

// Through every mode and back: after each step the window offers exactly
// what the table gives the mode it is in, and nothing else shows or hides.
TEST_F(ModeWalk, EveryStepShowsWhatTheTableGivesItsMode)
{
    constexpr int MatchesFound = -1;
    constexpr int NoMatchFound = -2;
    constexpr int CaseChosenInList = -3;
    struct Step {
        int what; // a command, or what a panel reports
        Mode mode;
    };
    const Step steps[] = {
        {VeuLlista, Mode::List},
        {CercaCas, Mode::Search},
        {MatchesFound, Mode::SearchFound},
        {NoMatchFound, Mode::Search},
        {MatchesFound, Mode::SearchFound},
        {EditaCas, Mode::Edit},
        {ExportaRespostes, Mode::Edit},
        {Cancella, Mode::Start},
        {IntrodueixCasNou, Mode::NewCase},
        {Desa, Mode::Start},
        {VeuLlista, Mode::List},
        {CaseChosenInList, Mode::Edit},
        {Desa, Mode::Start},
    };
    auto expectOffered = [this](Mode mode) {
        const ModeControls &offered = modeControls(mode);
        EXPECT_EQ(window->mode(), mode);
        EXPECT_EQ(visibleCommands(), members(offered.commands, CommandCount));
        EXPECT_EQ(enabledTabs(), members(offered.tabs, TabCount));
        if (offered.marker) {
            EXPECT_EQ(window->modeMarker(), offered.marker());
        }
    };
    expectOffered(Mode::Start);
    int at = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(at++);
        if (step.what == MatchesFound) {
            emit window->dGenerals().matchShown(1);
            emit window->dGenerals().matchesFound();
        } else if (step.what == NoMatchFound)
            emit window->dGenerals().noMatchFound();
        else if (step.what == CaseChosenInList)
            chooseCaseInList();
        else
            pressCommand(*window, step.what);
        expectOffered(step.mode);
    }
}
