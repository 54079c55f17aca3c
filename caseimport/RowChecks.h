#pragma once

#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace tavex::caseimport {

// What in a stored row of Alumne (137 or 138 values by ordinal) a save of
// this program would never have written, or would refuse, one Catalan
// phrase per value: no name, a name the save would store otherwise, an
// answer out of its scale's range, an age that is no age or lies outside
// the birth-year list, a list index past its list, a team code not in the
// list, a resource the box cannot hold, a Null where a save writes a value.
// Empty for a row a save could have written.
QStringList doubtfulValues(const std::vector<QVariant> &row);

// A stored Referència as a case number: a whole number from 1 on; none
// for anything else (Null, 0, 12.5, a text), which no case can be named by.
std::optional<qint64> storedCaseNumber(const QVariant &value);

// A stored value as the report shows it: «text» (its control characters
// written out, withControlsEscaped), a number in C notation, "buit" for Null.
QString storedValueText(const QVariant &value);

} // namespace tavex::caseimport
