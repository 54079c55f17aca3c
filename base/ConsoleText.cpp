/*
 * Writes text to the standard streams and quotes paths for commands the user types. On Windows it
 * writes to a real console through its handle, and a program with windows attaches to its
 * starter's console; elsewhere only the UTF-8 and quoting paths run.
 */
#include "base/ConsoleText.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

namespace tavex {

QString commandLineArgument(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
#ifdef Q_OS_WIN
    // A Windows path of only letters, digits and ._\:+- goes bare; any other character wraps the
    // whole path in double quotes.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.\\\\:+-]+$"));
    return plain.match(shown).hasMatch() ? shown : u'"' + shown + u'"';
#else
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:+-]+$"));
    // Other paths go in single quotes, each quote inside becoming '\'' (close, escaped quote,
    // reopen): /tmp/it's becomes '/tmp/it'\''s'.
    return plain.match(shown).hasMatch()
               ? shown
               : u'\'' + QString(shown).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
#endif
}

void writeConsoleText(std::FILE *stream, const QString &text)
{
#ifdef Q_OS_WIN
    const auto console = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle; a pipe or file falls through to the UTF-8
    // bytes below.
    if (console != INVALID_HANDLE_VALUE && ::GetConsoleMode(console, &mode)) {
        std::fflush(stream); // what was written before stays before
        DWORD written = 0;
        ::WriteConsoleW(console, reinterpret_cast<const wchar_t *>(text.utf16()),
                        DWORD(text.size()), &written, nullptr);
        return;
    }
#endif
    std::fputs(text.toUtf8().constData(), stream);
}

void writeConsoleLine(std::FILE *stream, const QString &text)
{
    writeConsoleText(stream, text + u'\n');
}

void useStartingConsole()
{
#ifdef Q_OS_WIN
    const auto given = [](DWORD which) {
        const HANDLE handle = ::GetStdHandle(which);
        return handle != nullptr && handle != INVALID_HANDLE_VALUE;
    };
    // Both streams already have handles, whether redirected by the starter or given a console:
    // they are kept as they are.
    if (given(STD_OUTPUT_HANDLE) && given(STD_ERROR_HANDLE))
        return;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS))
        return; // started from the Start menu or Explorer: no console to write to
    // Only a stream left without a handle is reopened on the attached console, so a redirected one
    // is untouched.
    if (!given(STD_OUTPUT_HANDLE))
        std::freopen("CONOUT$", "w", stdout);
    if (!given(STD_ERROR_HANDLE))
        std::freopen("CONOUT$", "w", stderr);
#endif
}

} // namespace tavex
