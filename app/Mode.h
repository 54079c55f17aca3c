#pragma once

#include "app/WindowControls.h"
#include "forms/ModeMarker.h"

#include <QString>
#include <cstdint>
#include <initializer_list>

namespace tavex {

// The modes of the main window. Search becomes SearchFound while a found
// case can be opened for editing.
enum class Mode { Start, List, NewCase, Search, SearchFound, Edit };
inline constexpr int ModeCount = 6;

// Command or tab indexes, one bit each.
using ControlSet = std::uint16_t;

constexpr ControlSet controlSet(std::initializer_list<int> indexes)
{
    ControlSet set = 0;
    for (int i : indexes)
        set = static_cast<ControlSet>(set | (1u << i));
    return set;
}

constexpr bool contains(ControlSet set, int index)
{
    return (set >> index) & 1u;
}

// What a mode offers: the commands shown (every other one hidden), the tabs
// enabled (every other one disabled) and the mode marker it writes on
// DGenerals; modes without one keep the marker as it was.
struct ModeControls {
    Mode mode;
    ControlSet commands;
    ControlSet tabs;
    QString (*marker)();
};

namespace mode_table {
using namespace mainwindow;
inline constexpr ControlSet startCommands = controlSet({IntrodueixCasNou, CercaCas, VeuLlista});
inline constexpr ControlSet entryTabs = controlSet({TabDGenerals, TabDescriptius, TabEscales});

// The one place that says what each mode offers; the window applies it.
inline constexpr ModeControls rows[ModeCount] = {
    {Mode::Start, startCommands, 0, nullptr},
    // "Veu la llista" is offered only here and in the start state.
    {Mode::List, startCommands, controlSet({TabLlistats}), nullptr},
    {Mode::NewCase, controlSet({Cancella, Desa}), entryTabs, &mode::casNou},
    {Mode::Search, 0, controlSet({TabDGenerals}), &mode::cercar},
    {Mode::SearchFound, controlSet({EditaCas}), controlSet({TabDGenerals}), &mode::cercar},
    {Mode::Edit,
     controlSet(
         {Cancella, Desa, EsborraCas, ImprimeixResultats, ExportaRespostes, ImprimeixRespostes}),
     controlSet({TabResultats, TabPerfil, TabDGenerals, TabDescriptius, TabEscales}),
     &mode::editar},
};

constexpr bool rowsInModeOrder()
{
    for (int i = 0; i < ModeCount; ++i)
        if (static_cast<int>(rows[i].mode) != i)
            return false;
    return true;
}
static_assert(rowsInModeOrder(), "one row per mode, in the order of Mode");
} // namespace mode_table

constexpr const ModeControls &modeControls(Mode mode)
{
    return mode_table::rows[static_cast<int>(mode)];
}

} // namespace tavex
