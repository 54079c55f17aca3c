#pragma once

#include "base/text/ConsoleText.h"

#include <QString>
#include <cstdio>

// What the command-line tools share in reading their arguments and telling
// their outcome.
namespace tavex::tools {

// One line on a terminal stream, in UTF-8 whatever the locale.
inline void say(FILE *stream, const QString &text)
{
    writeConsoleLine(stream, text);
}

inline bool asksForHelp(const QString &arg)
{
    return arg == u"--help" || arg == u"-h";
}

// An argument that begins with '-' is an option, known or not, and never the
// name of a file to write: a mistyped option must not become a new file.
// A file whose name begins so is given as ./-name.
inline bool looksLikeOption(const QString &arg)
{
    return arg.size() > 1 && arg.startsWith(u'-');
}

} // namespace tavex::tools
