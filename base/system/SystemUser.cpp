/*
 * Finds the name of the account the process runs as by asking the system first. When the system
 * gives nothing, it falls back to the USERNAME (Windows) or USER environment variable.
 */
#include "base/system/SystemUser.h"

#ifdef Q_OS_WIN
#include <iterator>
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#include <vector>
#endif

namespace tavex {

QString systemUserName()
{
#ifdef Q_OS_WIN
    wchar_t name[257] = {};
    DWORD size = DWORD(std::size(name));
    if (::GetUserNameW(name, &size) && size > 0)
        return QString::fromWCharArray(name, int(size) - 1);
    return qEnvironmentVariable("USERNAME");
#else
    long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system sets no limit, and a fixed 16384-byte buffer is used
    // then.
    std::vector<char> buffer(size_t(bufferSize > 0 ? bufferSize : 16384));
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found
        && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return qEnvironmentVariable("USER");
#endif
}

} // namespace tavex
