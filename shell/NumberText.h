#pragma once

#include <QString>

namespace tavex {

// The whole number formed by the digits a text begins with: "2012" and
// "12abc" read 2012 and 12; a text that does not begin with a digit (a
// blank, a sign, a letter, nothing) reads 0. Too many digits saturate at
// the largest number. Birth years, resource minutes and case references are
// read this one way.
qint64 leadingNumber(const QString &text);

} // namespace tavex
