#pragma once

#include <QString>

namespace tavex {

// The whole number formed by the digits a text begins with: "2012" and
// "12abc" read 2012 and 12; a text that does not begin with a digit (a
// blank, a sign, a letter, nothing) reads 0. Too many digits saturate at
// the largest number. Birth years, resource minutes and case references are
// read this one way.
qint64 leadingNumber(const QString &text);

// How a figure, a date or any value that cannot be given is written, on
// screen and on paper: never a 0 that could be read as one.
QString missingFigure();

} // namespace tavex
