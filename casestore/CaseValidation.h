#pragma once

#include "casestore/CaseEntries.h"

#include <QString>
#include <optional>

namespace tavex {

// The first fault that stops a save, an export or an answers printout.
struct ValidationFault {
    enum Kind { AnswerTooLong, AnswerInvalid, NameMissing };
    Kind kind;
    int row = -1;      // the answer box, for the answer faults
    int position = -1; // 0-based index of the first invalid character
    QString message;
};

// Title of every refusal box.
QString refusalTitle();

// The answer check of saving, export and printing: first every box's length
// (a string longer than its scale), then every box's characters (anything
// but a blank or an accepted digit). With `shown`, the lines as an opened
// case showed them, the mark of a stored odd answer passes where it stood
// then: the save keeps that answer as stored.
std::optional<ValidationFault>
checkAnswers(const std::array<QString, AnswerRowCount> &answers,
             const std::array<QString, AnswerRowCount> *shown = nullptr);

// The whole check before saving: the answers, then the name. `shown` as for
// checkAnswers().
std::optional<ValidationFault> validateCase(const CaseEntries &entries,
                                            const CaseEntries *shown = nullptr);

} // namespace tavex
