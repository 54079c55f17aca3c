#pragma once

namespace tavex::mainwindow {

// Indexes of the command column C1.
enum Command {
    IntrodueixCasNou = 0,
    CercaCas = 1,
    Cancella = 2,
    Desa = 3,
    EsborraCas = 4,
    Reservat = 5, // never shown
    ImprimeixResultats = 6,
    EditaCas = 7,
    VeuLlista = 8,
    ExportaRespostes = 9,
    ImprimeixRespostes = 10,
};
inline constexpr int CommandCount = 11;

// Indexes of the tabs Label1 / Shape1 / Shape2.
enum Tab { TabLlistats = 0, TabResultats, TabPerfil, TabDGenerals, TabDescriptius, TabEscales };
inline constexpr int TabCount = 6;

} // namespace tavex::mainwindow
