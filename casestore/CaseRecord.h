#pragma once

#include "base/text/NumberText.h"
#include "casestore/CaseEntries.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace tavex {

namespace db {
class Recordset;
}

// A stored number as a whole number; Null reads as 0.
qint64 storedNumber(const QVariant &value);

// A stored value as a whole number from 0 to `largest`; empty when it is
// Null, text, a blob, not whole, not finite or outside that range. Nothing
// is rounded: 2.5 is no answer and no age.
std::optional<int> storedWholeWithin(const QVariant &value, int largest);

// A stored age in whole years, 0 to 120; empty when it is no such age.
std::optional<int> storedAge(const QVariant &value);

// Writes every column of a case into the row begun on `row` with addNew()
// or edit(); the caller stores it with update(). `Edat` is `ageYear` (the
// year of the assessment) minus the birth year; `DataDesat` is `savedAt`,
// or stays empty when that is null. The answer strings must have passed
// checkAnswers().
void writeCase(db::Recordset &row, const CaseEntries &entries, int ageYear,
               const QDateTime &savedAt);

// As writeCase(), from the column values a save worked out (entryColumns(),
// keptColumns()). A birth year that is no year leaves `Edat` out.
void writeColumns(db::Recordset &row, const std::vector<QVariant> &columns, int ageYear,
                  const QDateTime &savedAt);

// Reads the current row of `recordset` back, every column once. A Null
// outside the answers and the age reads as an empty text or 0; an age that
// is no age reads as none; an answer that is no answer of its scale reads
// as StoredAnswerMark. The panels show odd values from `row`.
LoadedCase readCase(const db::Recordset &recordset);

} // namespace tavex
