#include "base/keys/TerminalKey.h"

#include "base/keys/ProcessHardening.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace tavex {

#ifdef Q_OS_WIN

namespace {

// The console, and its input mode before echo was switched off.
HANDLE consoleIn = INVALID_HANDLE_VALUE;
HANDLE consoleOut = INVALID_HANDLE_VALUE;
DWORD savedMode = 0;
volatile std::sig_atomic_t echoOff = 0;

HANDLE openConsole(const wchar_t *name)
{
    return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
}

void say(const QString &text)
{
    DWORD written = 0;
    ::WriteConsoleW(consoleOut, reinterpret_cast<const wchar_t *>(text.utf16()), DWORD(text.size()),
                    &written, nullptr);
}

} // namespace

void restoreTerminalEcho()
{
    if (echoOff) {
        ::SetConsoleMode(consoleIn, savedMode);
        echoOff = 0;
    }
}

bool hasTerminal()
{
    return consoleIn != INVALID_HANDLE_VALUE;
}

std::optional<QString> askHiddenOnTerminal(const char *prompt)
{
    if (consoleIn == INVALID_HANDLE_VALUE) {
        consoleIn = openConsole(L"CONIN$");
        consoleOut = openConsole(L"CONOUT$");
        if (consoleOut == INVALID_HANDLE_VALUE && consoleIn != INVALID_HANDLE_VALUE) {
            ::CloseHandle(consoleIn);
            consoleIn = INVALID_HANDLE_VALUE;
        }
    }
    if (consoleIn == INVALID_HANDLE_VALUE)
        return std::nullopt;
    // Echo goes off before the prompt shows, as on a terminal.
    if (::GetConsoleMode(consoleIn, &savedMode)) {
        echoOff = 1;
        ::SetConsoleMode(consoleIn, (savedMode & ~DWORD(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT
                                        | ENABLE_PROCESSED_INPUT);
    }
    say(QString::fromUtf8(prompt));
    // Never outgrown by a key someone types, so no part of it is left behind.
    QString line;
    line.reserve(4096);
    bool ended = true;
    wchar_t c = 0;
    for (;;) {
        DWORD got = 0;
        if (!::ReadConsoleW(consoleIn, &c, 1, &got, nullptr) || got == 0)
            break;
        if (c == L'\n') {
            ended = false;
            break;
        }
        if (c != L'\r')
            line += QChar(c);
    }
    restoreTerminalEcho();
    say(QStringLiteral("\r\n"));
    c = 0;
    if (ended) {
        wipeSecret(line);
        return std::nullopt;
    }
    return line;
}

#else

namespace {

// The terminal as it was before echo was switched off, to put it back even
// when the user interrupts the question.
int terminalFd = -1;
termios savedTerminal{};
termios quietTerminal{};
volatile std::sig_atomic_t echoOff = 0;

// Every signal a user or the system sends to a program at a question:
// Ctrl+C, Ctrl+\, a kill, the terminal closing, Ctrl+Z.
constexpr int QuestionSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP};
struct sigaction actionsBefore[std::size(QuestionSignals)];

void setAction(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// Puts the terminal back, then lets the signal do what it does by default
// (end the program, or stop it). Only async-signal-safe calls.
void onSignalAtQuestion(int signal)
{
    const int savedErrno = errno;
    const bool wasOff = echoOff != 0;
    restoreTerminalEcho();
    setAction(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Back here only after a stop: the question goes on, without echo.
    setAction(signal, onSignalAtQuestion);
    if (wasOff) {
        echoOff = 1;
        ::tcsetattr(terminalFd, TCSANOW, &quietTerminal);
    }
    errno = savedErrno;
}

// While a question is asked, each of QuestionSignals that is not ignored
// goes to onSignalAtQuestion; the program's own handlers come back after.
void catchQuestionSignals()
{
    for (std::size_t i = 0; i < std::size(QuestionSignals); ++i) {
        ::sigaction(QuestionSignals[i], nullptr, &actionsBefore[i]);
        if (actionsBefore[i].sa_handler != SIG_IGN)
            setAction(QuestionSignals[i], onSignalAtQuestion);
    }
}

void releaseQuestionSignals()
{
    for (std::size_t i = 0; i < std::size(QuestionSignals); ++i)
        ::sigaction(QuestionSignals[i], &actionsBefore[i], nullptr);
}

} // namespace

void restoreTerminalEcho()
{
    if (echoOff) {
        ::tcsetattr(terminalFd, TCSANOW, &savedTerminal);
        echoOff = 0;
    }
}

bool hasTerminal()
{
    return terminalFd >= 0;
}

std::optional<QString> askHiddenOnTerminal(const char *prompt)
{
    if (terminalFd < 0)
        terminalFd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (terminalFd < 0)
        return std::nullopt;
    // Echo goes off before the prompt shows: whatever is typed once it
    // shows, however fast, is never echoed.
    catchQuestionSignals();
    if (::tcgetattr(terminalFd, &savedTerminal) == 0) {
        quietTerminal = savedTerminal;
        quietTerminal.c_lflag &= tcflag_t(~(ECHO | ECHONL));
        quietTerminal.c_lflag |= ICANON;
        echoOff = 1;
        ::tcsetattr(terminalFd, TCSANOW, &quietTerminal);
    }
    (void)!::write(terminalFd, prompt, std::strlen(prompt));
    QByteArray line;
    // Never outgrown by a key someone types, so no part of it is left behind.
    line.reserve(4096);
    bool ended = true;
    char c;
    for (;;) {
        const ssize_t got = ::read(terminalFd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (c == '\n') {
            ended = false;
            break;
        }
        line += c;
    }
    restoreTerminalEcho();
    releaseQuestionSignals();
    (void)!::write(terminalFd, "\n", 1);
    QString key = QString::fromUtf8(line);
    wipeSecret(line);
    c = 0;
    if (ended) {
        wipeSecret(key);
        return std::nullopt;
    }
    return key;
}

#endif

} // namespace tavex
