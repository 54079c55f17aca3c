#pragma once

#include <QChar>
#include <QColor>
#include <QString>
#include <optional>

namespace tavex::answers {

// The rules behind the answer lines of the answers panel, one line per scale
// (row 0..4 as in AnswerRows). Positions are 1-based item numbers; caret
// indexes are 0-based character indexes.

// Whether a character typed into the line of `row` may reach it: control
// characters (backspace, clipboard shortcuts), a blank, or one of the row's
// digits (0-3, or 0-5 for problem behaviour). Pasted text never comes here.
bool acceptsTypedCharacter(int row, QChar c);
// Why a character acceptsTypedCharacter() refuses is refused, in words.
QString typedCharacterRefusal(int row);

// How a line of `length` characters stands against the row's item count N.
enum class Completeness { Short, Complete, Long };
Completeness completeness(int row, int length);

// Background of the position box: blue short, green complete, red too long.
QColor completenessColour(Completeness state);

// What a screen reader tells of a line of `length` characters that stands
// `state` against its row: "3 de 12 ítems, incompleta".
QString lineDescription(int row, int length, Completeness state);

// The item the next typed character fills: caret index + 1.
constexpr int positionOfCaret(int caretIndex)
{
    return caretIndex + 1;
}

// The keys that move the caret along the line; every other key is Other.
enum class CaretKey { Right, Left, Home, End, Other };
CaretKey caretKeyOf(int qtKey);

// The position to show when `key` goes down, before it moves the caret, with
// `shown` the position now shown, `length` the line's length and `caret` the
// caret index. Empty when the shown position stays as it is (any other key,
// Right at the end of the line, Left at its start).
std::optional<int> positionBeforeKeyMoves(CaretKey key, int shown, int length, int caret);

// A line of exactly N blanks: the scale has no answer at all.
bool isUnansweredLine(int row, const QString &text);

} // namespace tavex::answers
