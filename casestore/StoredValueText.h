#pragma once

#include <QString>
#include <QVariant>

namespace tavex {

// How a panel shows a stored value that none of its choices stands for, so
// that the user sees what is stored: a Null as the missing figure, a whole
// number in plain digits, any other number in plain decimals with a point, a
// text as it is (an empty one in angle quotes, so that it shows).
QString storedValueText(const QVariant &value);

// The extra choice a list offers for such a value: "EAP7 (valor desat)".
QString storedChoiceText(const QVariant &value);

// What the extra choice tells a user who points at it or reads it with a
// screen reader.
QString storedChoiceHint();

} // namespace tavex
