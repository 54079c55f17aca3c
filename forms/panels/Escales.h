#pragma once

#include "base/gui/Panel.h"
#include "casestore/AnswerRows.h"
#include "casestore/CaseEntries.h"

#include <QColor>
#include <QString>
#include <array>

class QLabel;
class QLineEdit;

namespace tavex {

class AnswerBox;
class ShapeWidget;

// The answers panel: one answer line per scale, Text1(0..4), each with a
// locked position box Text4(0..4) beside it that shows the item the next
// typed character fills and, by its colour, whether the line is short (blue),
// complete (green) or too long (red).
class Escales : public Panel {
    Q_OBJECT
public:
    Escales(QWidget &host, Session &shared);

    QLineEdit *Text1(int row) const;
    QLineEdit *Text4(int row) const;
    AnswerBox *answerBox(int row) const { return m_answers.at(std::size_t(row)); }
    // The background of Text4(row).
    QColor positionColour(int row) const;

    // The five lines as they stand, into entries.answers.
    void readEntries(CaseEntries &entries) const;
    // Loading: each string into its line (the line's change handling runs),
    // then every position box at its item count + 1 on green.
    void showAnswers(const std::array<QString, AnswerRowCount> &strings);
    // Loading a stored case: its answer strings as above; a stored answer
    // that is no answer of its scale stands as a mark in its line, and the
    // line tells (on pointing, and to a screen reader) what is stored.
    void showCase(const LoadedCase &loaded);
    // Clearing: empties the five lines; each shows position 1 on blue.
    void clearAnswers();
    // Brings the panel to the front with the focus in line `row`, and the
    // caret at index `caret` when it is 0 or more.
    void focusAnswer(int row, int caret = -1);

protected:
    // Each time the panel comes to the front, a line of exactly N blanks (a
    // scale without a single answer) is emptied.
    void activate() override;

private:
    void buildControls();
    // Change of Text1(row), also by code: caret position, then colour.
    void onChanged(int row);
    // Click on Text1(row), after the caret has been placed.
    void onClicked(int row);
    // A key down on Text1(row), before it moves the caret.
    void onKeyDown(int row, int key);
    void showPosition(int row, int position);
    void showCompleteness(int row);
    void setPositionColour(int row, const QColor &colour);

    std::array<AnswerBox *, AnswerRowCount> m_answers{};
    std::array<QLineEdit *, AnswerRowCount> m_positions{};
    // Per line, what the stored odd answers of the case shown are.
    std::array<QString, AnswerRowCount> m_storedNotes;
};

} // namespace tavex
