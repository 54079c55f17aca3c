#pragma once

#include "casestore/CaseEntries.h"

#include <QString>
#include <QVariant>

namespace tavex {

namespace db {
class Recordset;
}

// The number formed by the leading digits of `text`; 0 when it does not
// start with a digit (the empty text included). Too many digits saturate.
qint64 leadingNumber(const QString &text);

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
