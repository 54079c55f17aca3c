// tavex-clau [<case database file>]: changes the key of a case database.
// Default file: the data folder's case database. The current key and the new
// one come from TAVEX_DB_PASSWORD and TAVEX_NEW_DB_PASSWORD when set (for
// scripts); otherwise they are asked on the terminal, without echo, the new
// one twice. No key is ever written out.
#include "shell/AppPaths.h"
#include "shell/CaseKey.h"
#include "shell/KeyChange.h"
#include "shell/ProcessHardening.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

// The terminal as it was before echo was switched off, to put it back even
// when the user interrupts the question.
int terminalFd = -1;
termios savedTerminal{};
volatile std::sig_atomic_t echoOff = 0;

void restoreTerminal()
{
    if (echoOff) {
        ::tcsetattr(terminalFd, TCSANOW, &savedTerminal);
        echoOff = 0;
    }
}

void onInterrupt(int signal)
{
    restoreTerminal();
    ::_exit(128 + signal);
}

void say(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

// Asks `prompt` on the terminal without echo. Nothing when there is no
// terminal or the input ended.
std::optional<QString> askHidden(const char *prompt)
{
    if (terminalFd < 0)
        terminalFd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (terminalFd < 0)
        return std::nullopt;
    (void)!::write(terminalFd, prompt, std::strlen(prompt));
    if (::tcgetattr(terminalFd, &savedTerminal) == 0) {
        termios quiet = savedTerminal;
        quiet.c_lflag &= tcflag_t(~(ECHO | ECHONL));
        quiet.c_lflag |= ICANON;
        echoOff = 1;
        ::tcsetattr(terminalFd, TCSANOW, &quiet);
    }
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
    restoreTerminal();
    (void)!::write(terminalFd, "\n", 1);
    QString key = QString::fromUtf8(line);
    tavex::wipeSecret(line);
    c = 0;
    if (ended) {
        tavex::wipeSecret(key);
        return std::nullopt;
    }
    return key;
}

// A setting's key, else the terminal's answer.
std::optional<QString> keyFrom(const char *variable, const char *prompt)
{
    QString key = qEnvironmentVariable(variable);
    if (!key.isEmpty())
        return key;
    return askHidden(prompt);
}

} // namespace

int main(int argc, char **argv)
{
    // Holds the case database key: no core file, no other process reading its memory.
    tavex::hardenProcess();
    // A file-size limit makes a write fail, as a full disk does, instead of
    // ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    std::signal(SIGHUP, onInterrupt);

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(u'-'))) {
        say(stderr, QStringLiteral("Ús: tavex-clau [<fitxer de la base de dades de casos>]\n"
                                   "Canvia la clau de la base de dades de casos (per defecte, la "
                                   "de la carpeta de dades).\n"
                                   "Les claus es demanen al terminal, o es prenen de "
                                   "TAVEX_DB_PASSWORD (l'actual) i TAVEX_NEW_DB_PASSWORD (la "
                                   "nova)."));
        return 2;
    }
    const tavex::AppPaths paths = tavex::AppPaths::fromEnvironment();
    const QString file =
        args.size() == 2 ? QFileInfo(args[1]).absoluteFilePath() : paths.caseDatabase();
    if (!QFileInfo(file).isFile()) {
        say(stderr, QStringLiteral("No existeix el fitxer %1.").arg(file));
        return 1;
    }
    say(stdout, QStringLiteral("Base de dades: %1").arg(file));

    const auto noKey = [] {
        say(stderr, terminalFd < 0
                        ? QStringLiteral("No hi ha cap terminal on demanar la clau: "
                                         "doneu-la a TAVEX_DB_PASSWORD (l'actual) i a "
                                         "TAVEX_NEW_DB_PASSWORD (la nova).")
                        : QStringLiteral("No s'ha donat cap clau. No s'ha canviat res."));
        return 2;
    };
    std::optional<QString> oldKey = keyFrom("TAVEX_DB_PASSWORD", "Clau actual: ");
    if (!oldKey)
        return noKey();
    std::optional<QString> newKey = keyFrom("TAVEX_NEW_DB_PASSWORD", "Clau nova: ");
    if (!newKey) {
        tavex::wipeSecret(*oldKey);
        return noKey();
    }
    QString refusal;
    if (qEnvironmentVariable("TAVEX_NEW_DB_PASSWORD").isEmpty()) {
        std::optional<QString> again = askHidden("Repetiu la clau nova: ");
        if (!again || *again != *newKey)
            refusal = QStringLiteral("Les dues claus noves no coincideixen.");
        if (again)
            tavex::wipeSecret(*again);
    }
    if (refusal.isEmpty() && *newKey == tavex::defaultCaseKey())
        refusal = QStringLiteral("La clau nova no pot ser la clau per defecte, que tothom coneix.");

    tavex::KeyChangeResult result;
    if (refusal.isEmpty())
        result = tavex::changeCaseKey(file, paths, *oldKey, *newKey, QDateTime::currentDateTime());
    else
        result = {false, refusal + QStringLiteral("\nNo s'ha canviat res.")};
    tavex::wipeSecret(*oldKey);
    tavex::wipeSecret(*newKey);
    say(result.ok ? stdout : stderr, result.text);
    return result.ok ? 0 : 1;
}
