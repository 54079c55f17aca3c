#pragma once

#include "app/MainWindowFactory.h"
#include "base/datafolder/Session.h"
#include "base/gui/Panel.h"
#include "base/gui/widgets/CommandButton.h"
#include "support/PressCommand.h"

#include <QString>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <set>

// A main window over its own shared state, and what tests read off it.
// Each fixture builds the window in its SetUp with buildWindow(), wired as
// the program wires it, then shows it with one of the show helpers.
class MainWindowFixture : public ::testing::Test {
protected:
    using Principal = tavex::Principal;

    // The commands offered in the start state, and while a case is open for editing.
    static inline const std::set<int> startCommands{Principal::IntrodueixCasNou,
                                                    Principal::CercaCas, Principal::VeuLlista};
    static inline const std::set<int> editCommands{
        Principal::Cancella,         Principal::Desa,
        Principal::EsborraCas,       Principal::ImprimeixResultats,
        Principal::ExportaRespostes, Principal::ImprimeixRespostes};

    // The main window with the case procedures attached, as the program builds
    // it. Tests print into PDF files, never on a real printer: the printer
    // setting is "pdf" unless a test sets it before building.
    void buildWindow(tavex::CaseController::Clock now = tavex::CaseController::systemClock)
    {
        caseImport.reset();
        listExport.reset();
        controller.reset();
        window.reset();
        tavex::WiredWindow wired = tavex::buildMainWindow(state, std::move(now), printerSetting);
        window = std::move(wired.window);
        controller = std::move(wired.cases);
        listExport = std::move(wired.listExport);
        caseImport = std::move(wired.caseImport);
    }

    // The first layout pass at design size, then shown offscreen.
    void showAtDesignSize()
    {
        window->runLayoutPass(tavex::Principal::DesignWidth, tavex::Principal::DesignHeight);
        window->show();
    }

    // Shown as above and made the active window, for tests that type and click.
    void showActive()
    {
        showAtDesignSize();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    std::set<int> visibleCommands() const
    {
        std::set<int> visible;
        for (int i = 0; i < tavex::Principal::CommandCount; ++i)
            if (window->command(i)->isVisible())
                visible.insert(i);
        return visible;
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

    // The form name of the panel in front, empty when none is.
    QString frontPanelName() const
    {
        tavex::Panel *p = window->frontPanel();
        return p ? p->formName() : QString();
    }

    tavex::Session state;
    QString printerSetting = QStringLiteral("pdf");
    std::unique_ptr<tavex::Principal> window;
    std::unique_ptr<tavex::CaseController> controller; // goes before the window
    std::unique_ptr<tavex::ListExportController> listExport;
    std::unique_ptr<tavex::ImportController> caseImport;
};
