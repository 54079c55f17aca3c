#pragma once

#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#endif

// A disk that fills while a file is written, as the file size limit makes
// it look to this process, for as long as the object lives. Windows has no
// file size limit: there a test checks Possible and skips.
class FullDisk {
public:
#ifdef _WIN32
    static constexpr bool Possible = false;
    explicit FullDisk(long long) {}
#else
    static constexpr bool Possible = true;
    explicit FullDisk(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
#endif
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

#ifndef _WIN32
private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
#endif
};
