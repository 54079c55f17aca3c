#pragma once

#include "scoring/ScoreTypes.h"

namespace tavex::db {
class Recordset;
}

namespace tavex::scoring {

// The 93 item answers of the current row of a case recordset (table Alumne,
// item k in column 42 + k). A Null column is an unanswered item.
ItemAnswers readItemAnswers(const db::Recordset &caseRow);

} // namespace tavex::scoring
