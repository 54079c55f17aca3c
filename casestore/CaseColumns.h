#pragma once

#include "casestore/CaseEntries.h"

#include <QVariant>
#include <utility>
#include <vector>

namespace tavex {

// The columns of Alumne that the entry panels write: EAP (1) to the last
// answer (135), by ordinal.
inline constexpr int FirstEntryColumn = 1;
inline constexpr int LastEntryColumn = 135;

// Where a stored answer that is no answer of its scale (a 7, a 2.5, a text)
// stands in an answer line: one character, so that the items after it keep
// their places.
inline constexpr char16_t StoredAnswerMark = u'*';

// The largest number a birth year can be.
inline constexpr int LargestYear = 9999;

// Column `ordinal` of a stored row; Null past its end (a row of a file made
// before that column existed).
QVariant storedColumn(const std::vector<QVariant> &row, int ordinal);

// The values a save writes from `entries`, indexed by ordinal; the slots
// before FirstEntryColumn are empty. The answer strings must have passed
// checkAnswers().
std::vector<QVariant> entryColumns(const CaseEntries &entries);

// Whether the entry behind column `ordinal` differs between `a` and `b`:
// what the user sees of that column changed.
bool entryChanged(const CaseEntries &a, const CaseEntries &b, int ordinal);

// The values a save of an opened case writes: the columns whose entry the
// user changed since the case was shown as `shown` take their value from
// `now`; every other column keeps `stored`, the value the row holds,
// whatever the panels could show of it.
std::vector<QVariant> keptColumns(const CaseEntries &now, const CaseEntries &shown,
                                  const std::vector<QVariant> &stored);

// Of keptColumns(), those whose value differs from the stored one: all a
// save of an opened case writes. Empty when the user changed nothing.
std::vector<std::pair<int, QVariant>> changedColumns(const CaseEntries &now,
                                                     const CaseEntries &shown,
                                                     const std::vector<QVariant> &stored);

} // namespace tavex
