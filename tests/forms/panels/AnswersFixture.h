#pragma once

#include "forms/panels/AnswerBox.h"
#include "forms/panels/Escales.h"
#include "support/MainWindowFixture.h"

#include <QColor>
#include <QLineEdit>
#include <QTest>

// The main window after its layout pass, shown offscreen and active, with
// the answers panel at the front.
class AnswersFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        buildWindow();
        ASSERT_NO_FATAL_FAILURE(showActive());
        panel = &window->escales();
    }

    void showPanel() { window->showTab(tavex::Principal::TabEscales); }

    QLineEdit *line(int row) const { return panel->Text1(row); }
    int position(int row) const { return panel->Text4(row)->text().toInt(); }
    QColor colour(int row) const { return panel->positionColour(row); }

    // A real click on line `row` at the boundary before character `index`.
    void clickAt(int row, int index)
    {
        QLineEdit *box = line(row);
        const QPoint at = pointAt(row, index);
        box->setCursorPosition(index == 0 ? int(box->text().size()) : 0);
        QTest::mouseClick(box, Qt::LeftButton, {}, at);
    }

    // Where on line `row` the caret stands before character `index`, pixels.
    // Finding it drops the line's selection.
    QPoint pointAt(int row, int index) const
    {
        QLineEdit *box = line(row);
        const int before = box->cursorPosition();
        box->setCursorPosition(index);
        const QPoint at = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        box->setCursorPosition(before);
        return at;
    }

    static const QColor &blue()
    {
        static const QColor c(0, 0, 255);
        return c;
    }
    static const QColor &green()
    {
        static const QColor c(0, 255, 0);
        return c;
    }
    static const QColor &red()
    {
        static const QColor c(255, 0, 0);
        return c;
    }

    tavex::Escales *panel = nullptr;
};
