#pragma once

#include "forms/DGenerals.h"
#include "forms/Descriptius.h"
#include "shell/ModeMarker.h"
#include "shell/Principal.h"
#include "shell/PubSub.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The main window after its layout pass, shown offscreen and active, with
// its general and descriptive data panels.
class GeneralFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<tavex::Principal>(state);
        window->runLayoutPass(tavex::Principal::DesignWidth, tavex::Principal::DesignHeight);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        general = &window->dGenerals();
        descriptive = &window->descriptius();
    }

    // As the main window's commands do: set the mode, then choose the tab.
    void showGeneral(const QString &marker = tavex::mode::casNou())
    {
        window->setModeMarker(marker);
        window->showTab(tavex::Principal::TabDGenerals);
    }

    QWidget *control(const QString &name) const { return general->design().widget(name); }

    static QString name(const char *array, int index)
    {
        return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
    }

    tavex::PubSub state;
    std::unique_ptr<tavex::Principal> window;
    tavex::DGenerals *general = nullptr;
    tavex::Descriptius *descriptive = nullptr;
};
