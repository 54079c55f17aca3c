#include "forms/NameValidator.h"

#include "casestore/CaseName.h"

#include <algorithm>

namespace tavex {

QValidator::State NameValidator::validate(QString &input, int &pos) const
{
    const QString kept = storedName(input);
    if (kept != input) {
        // The caret stays after what was typed before it.
        pos = int(std::min(storedName(input.left(pos)).size(), kept.size()));
        input = kept;
    }
    return Acceptable;
}

void NameValidator::fixup(QString &input) const
{
    input = storedName(input);
}

} // namespace tavex
