#pragma once

#include <clocale>
#include <locale.h>
#ifdef _WIN32
#include <string>
#endif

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
#ifdef _WIN32
    // Windows has no locale objects: the thread gets a locale of its own.
    int m_previousThreadMode;
    std::string m_previous;
#else
    locale_t m_previous;
#endif
};

// For a program's main(), right after its application object: the C
// library's numbers in C for the whole process.
void useCNumbersEverywhere();

} // namespace tavex
