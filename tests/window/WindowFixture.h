#pragma once

#include "shell/Panel.h"
#include "shell/Principal.h"
#include "shell/PubSub.h"
#include "shell/widgets/CommandButton.h"
#include "shell/widgets/TabLabel.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <set>

// A main window after its first layout pass at design size, shown offscreen,
// with case procedures that only note that they ran. CarregaCas enables the
// results and profile tabs, as loading a case does.
class WindowFixture : public ::testing::Test {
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
        window->runLayoutPass(tavex::Principal::DesignWidth, tavex::Principal::DesignHeight);
        window->show();
    }

    std::set<int> visibleCommands() const
    {
        std::set<int> shown;
        for (int i = 0; i < tavex::Principal::CommandCount; ++i)
            if (window->command(i)->isVisible())
                shown.insert(i);
        return shown;
    }

    std::set<int> enabledTabs() const
    {
        std::set<int> enabled;
        for (int i = 0; i < tavex::Principal::TabCount; ++i)
            if (window->isTabEnabled(i))
                enabled.insert(i);
        return enabled;
    }

    std::set<QString> visiblePanels() const
    {
        std::set<QString> names;
        for (tavex::Panel *p : window->panels())
            if (p->isVisible())
                names.insert(p->formName());
        return names;
    }

    QString frontPanelName() const
    {
        tavex::Panel *p = window->frontPanel();
        return p ? p->formName() : QString();
    }

    tavex::PubSub state;
    std::unique_ptr<tavex::Principal> window;
    QStringList calls;
    bool refuseSave = false;
};
