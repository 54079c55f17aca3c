/*
 * Prepares text for a terminal. withControlsEscaped makes acting characters visible, and the write
 * functions send the result as UTF-8, or as UTF-16 to a Windows console. commandLineArgument
 * quotes a path for the platform's shell, and useStartingConsole attaches a windowed Windows
 * program to its starter's console.
 */
#include "base/text/ConsoleText.h"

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
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.\\\\:+-]+$"));
    // Any character outside the set, such as a space, wraps the whole path in double quotes.
    return plain.match(shown).hasMatch() ? shown : u'"' + shown + u'"';
#else
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:+-]+$"));
    return plain.match(shown).hasMatch()
               ? shown
               : u'\'' + QString(shown).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
#endif
}

namespace {

bool reordersText(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString hexDigits(char16_t c, int width)
{
    return QString::number(uint(c), 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

} // namespace

QString withControlsEscaped(const QString &text, bool keepLineBreaks)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n' && keepLineBreaks) {
            shown += QChar(c);
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            // C0, DEL and C1 are all below 0x100, so two digits suffice: ESC gives \x1B.
            shown += QStringLiteral("\\x") + hexDigits(c, 2);
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size()
                   && text[i + 1].isLowSurrogate()) {
            shown += QChar(c);
            // A valid pair is copied whole and i skips its low half, so only unpaired halves reach
            // the escape below.
            shown += text[++i];
        } else if (QChar::isSurrogate(c) || reordersText(c)) {
            shown += QStringLiteral("\\u") + hexDigits(c, 4);
        } else {
            shown += QChar(c);
        }
    }
    return shown;
}

void writeConsoleText(std::FILE *stream, const QString &given)
{
    const QString text = withControlsEscaped(given, true);
#ifdef Q_OS_WIN
    const auto console = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    if (console != INVALID_HANDLE_VALUE && ::GetConsoleMode(console, &mode)) {
        std::fflush(stream); // what was written before stays before
        DWORD written = 0;
        ::WriteConsoleW(console, reinterpret_cast<const wchar_t *>(text.utf16()),
                        DWORD(text.size()), &written, nullptr);
        return;
    }
#endif
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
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
    // Both handles present means output already goes somewhere, a console or a redirection, and
    // that is kept.
    if (given(STD_OUTPUT_HANDLE) && given(STD_ERROR_HANDLE))
        return;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS))
        return; // started from the Start menu or Explorer: no console to write to
    // Only a missing handle is reopened on the console, so a redirected stream keeps its target.
    if (!given(STD_OUTPUT_HANDLE))
        std::freopen("CONOUT$", "w", stdout);
    if (!given(STD_ERROR_HANDLE))
        std::freopen("CONOUT$", "w", stderr);
#endif
}

} // namespace tavex
