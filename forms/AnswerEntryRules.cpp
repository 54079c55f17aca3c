/*
 * Decides what the answer lines of the answers panel accept and how they are shown. Every rule
 * that depends on the scale looks up its row in AnswerRows: either the item count N or the highest
 * digit. completeness() turns a line's length into Short, Complete or Long, and
 * completenessColour() and lineDescription() both take that state, so colour and spoken text
 * always agree. The caret helpers map Qt keys and caret indexes to 1-based item positions.
 */
#include "forms/AnswerEntryRules.h"

#include "casestore/AnswerRows.h"

#include <Qt>

namespace tavex::answers {

namespace {

int itemCount(int row)
{
    return AnswerRows.at(std::size_t(row)).items;
}

} // namespace

bool acceptsTypedCharacter(int row, QChar c)
{
    // Codes below 32 are control characters, such as backspace or the clipboard shortcuts. These
    // always pass so that editing keys keep working.
    return c.unicode() < 32 || isAnswerCharacter(row, c);
}

QString typedCharacterRefusal(int row)
{
    return QStringLiteral("No s'admet: només xifres de 0 a %1 i espais")
        .arg(QChar::fromLatin1(AnswerRows.at(std::size_t(row)).highestDigit));
}

Completeness completeness(int row, int length)
{
    const int n = itemCount(row);
    if (length < n)
        return Completeness::Short;
    // With N = 12, a length of 11 is Short, 12 is Complete and 13 is Long.
    return length == n ? Completeness::Complete : Completeness::Long;
}

QColor completenessColour(Completeness state)
{
    switch (state) {
    case Completeness::Short: return QColor(0, 0, 255);
    case Completeness::Complete: return QColor(0, 255, 0);
    case Completeness::Long: break;
    }
    return QColor(255, 0, 0);
}

QString lineDescription(int row, int length, Completeness state)
{
    QString word;
    switch (state) {
    case Completeness::Short: word = QStringLiteral("incompleta"); break;
    case Completeness::Complete: word = QStringLiteral("completa"); break;
    case Completeness::Long: word = QStringLiteral("massa llarga"); break;
    }
    return QStringLiteral("%1 de %2 ítems, %3").arg(length).arg(itemCount(row)).arg(word);
}

CaretKey caretKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Right: return CaretKey::Right;
    case Qt::Key_Left: return CaretKey::Left;
    case Qt::Key_Home: return CaretKey::Home;
    case Qt::Key_End: return CaretKey::End;
    default: return CaretKey::Other;
    }
}

std::optional<int> positionBeforeKeyMoves(CaretKey key, int shown, int length, int caret)
{
    // The tests go by the position shown, not by the caret: a Right at the
    // end or a Left at the start leaves the box as it is.
    if (key == CaretKey::Right && shown < length + 1)
        return caret + 2;
    // Example: line length 5, caret index 2, position 3 shown. Right gives 4 (caret + 2), and Left
    // gives 2 (caret) when 3 > 1.
    if (key == CaretKey::Left && shown > 1)
        return caret;
    if (key == CaretKey::Home)
        return 1;
    if (key == CaretKey::End)
        return length + 1;
    return std::nullopt;
}

bool isUnansweredLine(int row, const QString &text)
{
    // The length must equal N, so an empty line is not unanswered unless the row has no items.
    return text.size() == itemCount(row) && text.count(QLatin1Char(' ')) == text.size();
}

} // namespace tavex::answers
