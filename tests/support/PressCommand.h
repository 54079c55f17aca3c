#pragma once

#include "app/Principal.h"
#include "base/gui/widgets/CommandButton.h"

#include <QTest>
#include <gtest/gtest.h>

// Clicks command button C1(index) as a user does: only a button that is
// showing and enabled can be pressed; pressing another fails the test.
inline void pressCommand(tavex::Principal &window, int index)
{
    tavex::CommandButton *button = window.command(index);
    if (!button->isVisible() || !button->isEnabled()) {
        ADD_FAILURE() << "C1(" << index << ") \"" << button->text().toStdString()
                      << "\" cannot be pressed: it is not showing or not enabled";
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}
