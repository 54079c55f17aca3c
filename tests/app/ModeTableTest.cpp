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

// The window's state table as the users' manual tells it.
TEST(ModeTable, EachModeOffersItsCommandsTabsAndMarker)
{
    struct Row {
        Mode mode;
        const char *what;
        std::set<int> commands;
        std::set<int> tabs;
        QString marker; // empty: the mode keeps the marker it found
    };
    const std::set<int> startCommands{IntrodueixCasNou, CercaCas, VeuLlista};
    const Row rows[] = {
        {Mode::Start, "start", startCommands, {}, ""},
        {Mode::List, "list", startCommands, {TabLlistats}, ""},
        {Mode::NewCase,
         "new case",
         {Desa, Cancella},
         {TabDGenerals, TabDescriptius, TabEscales},
         "CAS NOU"},
        {Mode::Search, "search", {}, {TabDGenerals}, "CERCAR"},
        {Mode::SearchFound, "search with a case found", {EditaCas}, {TabDGenerals}, "CERCAR"},
        {Mode::Edit,
         "edit",
         {Desa, Cancella, EsborraCas, ExportaRespostes, ImprimeixRespostes, ImprimeixResultats},
         {TabResultats, TabPerfil, TabDGenerals, TabDescriptius, TabEscales},
         "EDITAR"},
    };
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(ModeCount));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const ModeControls &offered = modeControls(row.mode);
        EXPECT_EQ(offered.mode, row.mode);
        EXPECT_EQ(members(offered.commands, CommandCount), row.commands);
        EXPECT_EQ(members(offered.tabs, TabCount), row.tabs);
        EXPECT_EQ(markerOf(row.mode), row.marker);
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

using ModeWalk = WindowFixture;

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
