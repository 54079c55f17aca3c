/*
 * A CNumbers puts LC_NUMERIC at "C" for the calling thread while it lives and restores the
 * thread's previous setting when it is destroyed. useCNumbersEverywhere does the same for the
 * whole process.
 */
#include "base/text/CNumbers.h"

namespace tavex {

#ifdef _WIN32

CNumbers::CNumbers()
    : m_previousThreadMode(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)),
      m_previous(std::setlocale(LC_NUMERIC, nullptr))
{
    std::setlocale(LC_NUMERIC, "C");
}

CNumbers::~CNumbers()
{
    std::setlocale(LC_NUMERIC, m_previous.c_str());
    _configthreadlocale(m_previousThreadMode);
}

#else

namespace {

// The thread's locale with C numbers; made once, never freed.
locale_t cNumbersLocale()
{
    // Built once; if copying or changing the global locale fails, an all-C locale is used instead.
    static const locale_t locale = [] {
        const locale_t base = duplocale(LC_GLOBAL_LOCALE);
        const locale_t c = base ? newlocale(LC_NUMERIC_MASK, "C", base) : locale_t(nullptr);
        return c ? c : newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    }();
    return locale;
}

} // namespace

CNumbers::CNumbers() : m_previous(uselocale(cNumbersLocale())) {}

CNumbers::~CNumbers()
{
    uselocale(m_previous);
}

#endif

void useCNumbersEverywhere()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace tavex
