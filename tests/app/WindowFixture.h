#pragma once

#include "base/gui/widgets/TabLabel.h"
#include "caselist/panels/Llistats.h"
#include "support/MainWindowFixture.h"

#include <QStringList>

// A main window after its first layout pass at design size, shown offscreen,
// with case procedures that only note that they ran (the delete is the real
// one). CarregaCas succeeds unless a test says otherwise, or opens the case
// for real when a test asks for that.
class WindowFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        window.reset();
        calls.clear();
        buildWindow();
        // The case procedures only note that they ran.
        auto note = [this](const char *name) { return [this, name] { calls << name; }; };
        auto &p = window->procedures();
        p.NetejaCas = note("NetejaCas");
        p.CarregaCas = [this](qint64 reference) {
            calls << "CarregaCas";
            if (loadForReal)
                return controller->CarregaCas(reference);
            return loadSucceeds;
        };
        p.DesaCasNou = [this] {
            calls << "DesaCasNou";
            return !refuseSave;
        };
        p.DesaCasEditat = [this] {
            calls << "DesaCasEditat";
            return !refuseSave;
        };
        p.ExportaRespostes = note("ExportaRespostes");
        p.ImprimeixRespostes = note("ImprimeixRespostes");
        p.ImprimeixResultats = note("ImprimeixResultats");
        showAtDesignSize();
    }

    // What the case list reports when a row is double-clicked: the case of
    // that reference is to be opened for editing.
    void chooseCaseInList(qint64 reference = 1) { emit window->llistats().caseChosen(reference); }

    QStringList calls;
    bool refuseSave = false;
    bool loadSucceeds = true;
    bool loadForReal = false;
};
