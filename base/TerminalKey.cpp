#include "base/TerminalKey.h"

#include "base/ProcessHardening.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace tavex {

namespace {

// The terminal as it was before echo was switched off, to put it back even
// when the user interrupts the question.
int terminalFd = -1;
termios savedTerminal{};
volatile std::sig_atomic_t echoOff = 0;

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
    if (::tcgetattr(terminalFd, &savedTerminal) == 0) {
        termios quiet = savedTerminal;
        quiet.c_lflag &= tcflag_t(~(ECHO | ECHONL));
        quiet.c_lflag |= ICANON;
        echoOff = 1;
        ::tcsetattr(terminalFd, TCSANOW, &quiet);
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

} // namespace tavex
