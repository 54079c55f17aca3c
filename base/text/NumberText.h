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

// A figure as shown to a person ("9.2", ".564", "-1.348", "8.1 %"), written
// for a screen reader's Catalan voice: a decimal comma, which the voice
// reads as "coma" where it reads a point as a thousands mark, and a 0
// before a leading separator, which it would otherwise drop: "9,2",
// "0,564", "-1,348", "8,1 %". The hyphen stays the sign: the voice says
// "menys" for it and reads the typographic minus in English. Anything else
// in the text is kept as it is.
QString spokenFigure(const QString &shown);

} // namespace tavex
