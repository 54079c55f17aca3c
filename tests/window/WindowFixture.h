#pragma once

#include "shell/widgets/TabLabel.h"
#include "support/MainWindowFixture.h"

#include <QStringList>

// A main window after its first layout pass at design size, shown offscreen,
// with case procedures that only note that they ran. CarregaCas enables the
// results and profile tabs, as loading a case does.
class WindowFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        window.reset();
        calls.clear();
        state.ErrorValidacio = false;
        window = std::make_unique<tavex::Principal>(state);
        auto note = [this](const char *name) { return [this, name] { calls << name; }; };
        auto &p = window->procedures();
        p.NetejaCas = note("NetejaCas");
        p.CarregaCas = [this] {
            calls << "CarregaCas";
            window->setTabEnabled(tavex::Principal::TabResultats, true);
            window->setTabEnabled(tavex::Principal::TabPerfil, true);
        };
        p.DesaCasNou = [this] {
            calls << "DesaCasNou";
            state.ErrorValidacio = refuseSave;
        };
        p.DesaCasEditat = [this] {
            calls << "DesaCasEditat";
            state.ErrorValidacio = refuseSave;
        };
        p.ExportaRespostes = note("ExportaRespostes");
        p.ImprimeixRespostes = note("ImprimeixRespostes");
        p.ImprimeixResultats = note("ImprimeixResultats");
        showAtDesignSize();
    }

    QStringList calls;
    bool refuseSave = false;
};
