#pragma once

#include <clocale>
#include <locale.h>

namespace tavex {

// C-library number formatting (printf, strtod and the libraries built on
// them) follows LC_NUMERIC, which the application object sets from the
// user's locale: under ca_ES.UTF-8 a decimal comma. Files must hold the same
// bytes under any locale, so code that calls such a library keeps this guard
// alive around the call: on this thread only, numbers are written with ".".
class CNumbers {
public:
    CNumbers();
    ~CNumbers();
    CNumbers(const CNumbers &) = delete;
    CNumbers &operator=(const CNumbers &) = delete;

private:
    locale_t m_previous;
};

// For a program's main(), right after its application object: the C
// library's numbers in C for the whole process.
void useCNumbersEverywhere();

} // namespace tavex
