#pragma once

#include "base/text/ConsoleText.h"

#include <QString>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

// How the command-line tools meet their process: signals, the terminal, and
// an end without any cleanup. Windows has no hang-up or file-size signal and
// no SIGKILL: what stands for them is here, and only here.
namespace tavex::tools {

// `handler` for an interrupt (Ctrl+C), a termination and, with `hangUp`, the
// terminal going away (no such signal on Windows: its console sends Ctrl+C
// or ends the program).
inline void onInterruptSignals(void (*handler)(int), bool hangUp)
{
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
#ifdef SIGHUP
    if (hangUp)
        std::signal(SIGHUP, handler);
#else
    (void)hangUp;
#endif
}

// A file-size limit makes a write fail, as a full disk does, instead of
// ending the program (Windows has no such limit).
inline void writesFailOverSizeLimit()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

// Ends the program at once with `status`, no handler or destructor run; safe
// in a signal handler.
[[noreturn]] inline void endNow(int status)
{
    std::_Exit(status);
}

// Ends the program as a kill would: nothing flushed, nothing cleaned up
// (the tests' stand-in for a power cut).
[[noreturn]] inline void endAsKilled()
{
#ifdef _WIN32
    ::TerminateProcess(::GetCurrentProcess(), 128 + 9);
#else
    ::raise(SIGKILL);
#endif
    std::_Exit(128 + 9);
}

// Whether the error output is a terminal (progress is shown there only).
inline bool errorOutputIsTerminal()
{
#ifdef _WIN32
    return ::_isatty(::_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) != 0;
#endif
}

// A tool started from the Start menu has a console window of its own, which
// closes the moment the tool ends, before its last words can be read: there
// it waits for Enter first. A console shared with a shell is left alone, and
// so is one whose input is not the console: a program or a script that
// starts the tool (its console then has no window) would wait for ever.
inline void holdOwnConsoleWindow()
{
#ifdef _WIN32
    DWORD inputMode = 0;
    if (!::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &inputMode))
        return;
    DWORD processes[2];
    if (::GetConsoleProcessList(processes, 2) != 1)
        return;
    tavex::writeConsoleText(stdout, QStringLiteral("\nPremeu Retorn per tancar la finestra."));
    std::fflush(stdout);
    std::getchar();
#endif
}

} // namespace tavex::tools
