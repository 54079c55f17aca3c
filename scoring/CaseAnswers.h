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

// The items holding NoAnswer, in order.
std::vector<int> itemsForaDeRang(const ItemAnswers &answers);

// "El cas té respostes fora de rang: ítems k, …" for `items` (not empty).
QString avisForaDeRang(const std::vector<int> &items);

// A stored age in whole years, 0 to 120; empty when the value is Null, not a
// number, not whole or outside that range.
std::optional<int> storedAge(const QVariant &value);

// What the sheet says of a case whose stored age is no age.
QString avisSenseEdat();

} // namespace tavex::scoring
