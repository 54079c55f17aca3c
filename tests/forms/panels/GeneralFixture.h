#pragma once

#include "forms/ModeMarker.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Descriptius.h"
#include "support/MainWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// The main window after its layout pass, shown offscreen and active, with
// its general and descriptive data panels.
class GeneralFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        buildWindow();
        ASSERT_NO_FATAL_FAILURE(showActive());
        general = &window->dGenerals();
        descriptive = &window->descriptius();
    }

    // As the main window's commands do: set the mode, then choose the tab.
    void showGeneral(const QString &marker = tavex::mode::casNou())
    {
        general->setTag(marker);
        window->showTab(tavex::Principal::TabDGenerals);
    }

    QWidget *control(const QString &name) const { return general->design().widget(name); }

    static QString name(const char *array, int index)
    {
        return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
    }

    tavex::DGenerals *general = nullptr;
    tavex::Descriptius *descriptive = nullptr;
};
