#include "base/keys/ProcessHardening.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

namespace tavex {
namespace {

#ifndef Q_OS_WIN
bool refused(const char *call)
{
    std::fprintf(stderr,
                 "Avís: el sistema no ha deixat protegir la memòria del programa (%s: %s).\n", call,
                 std::strerror(errno));
    return false;
}
#endif

} // namespace

bool hardenProcess()
{
#ifdef Q_OS_WIN
    // No crash dialog and so no Windows Error Reporting dump of the memory.
    // Other processes of the same user may still read it: Windows has no
    // switch for that short of changing the process's access list.
    ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    return true;
#else
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_CORE, &none) != 0)
        return refused("setrlimit");
    // Also stops a debugger or another process of the user from attaching.
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        return refused("prctl");
    return true;
#endif
}

void wipeSecret(QString &secret)
{
    if (!secret.isEmpty() && secret.isDetached())
        std::fill(secret.begin(), secret.end(), QChar(u'\0'));
    // Keeps the zeroed buffer when it is ours; releases a shared one.
    if (secret.isDetached())
        secret.resize(0);
    else
        secret = QString();
}

void wipeSecret(QByteArray &secret)
{
    if (!secret.isEmpty() && secret.isDetached())
        std::fill(secret.begin(), secret.end(), '\0');
    if (secret.isDetached())
        secret.resize(0);
    else
        secret = QByteArray();
}

} // namespace tavex
