#pragma once

#include "casestore/CaseEntries.h"
#include "shell/NumberText.h"

#include <QString>
#include <QVariant>

namespace tavex {

namespace db {
class Recordset;
}

// A stored number as a whole number; Null reads as 0.
qint64 storedNumber(const QVariant &value);

// Writes every column of a case into the row begun on `row` with addNew()
// or edit(); the caller stores it with update(). `Edat` is `currentYear`
// minus the birth year. The answer strings must have passed checkAnswers().
void writeCase(db::Recordset &row, const CaseEntries &entries, int currentYear);

// Reads the current row of `row` back. A Null outside the answers reads as
// an empty text or 0.
LoadedCase readCase(const db::Recordset &row);

} // namespace tavex
