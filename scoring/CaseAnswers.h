#pragma once

#include "scoring/ScoreTypes.h"

#include <QVariant>
#include <optional>
#include <vector>

namespace tavex::db {
class Recordset;
}

namespace tavex::scoring {

// The 93 item answers of the current row of a case recordset (table Alumne,
// item k in column 42 + k). A Null column is an unanswered item; a value that
// is not a whole number within the item's range (0 to 3 for the adaptive
// items, 0 to 5 for problem behaviour) is NoAnswer.
ItemAnswers readItemAnswers(const db::Recordset &caseRow);
// The same from a row already read, every column by ordinal.
ItemAnswers readItemAnswers(const std::vector<QVariant> &storedRow);

// The stored value of item `item` (1..93) as an answer: none for Null,
// NoAnswer for a value that is not a whole number in the item's range.
std::optional<int> storedAnswer(const QVariant &value, int item);

// The items holding NoAnswer, in order.
std::vector<int> itemsOutOfRange(const ItemAnswers &answers);

} // namespace tavex::scoring
