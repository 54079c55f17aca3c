#pragma once

#include <QValidator>

namespace tavex {

// Keeps the name box as a name can be stored: a control or format
// character typed or pasted (a line break, a tab, NUL) is dropped at once,
// and the text stops at the stored length. Text set from a stored case is
// cleaned the same way.
class NameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};

} // namespace tavex
