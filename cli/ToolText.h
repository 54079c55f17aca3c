#pragma once

#include "base/text/ConsoleText.h"

#include <QString>
#include <cstdio>

// What the command-line tools share in telling their outcome.
namespace tavex::tools {

// One line on a terminal stream, in UTF-8 whatever the locale.
inline void say(FILE *stream, const QString &text)
{
    writeConsoleLine(stream, text);
}

} // namespace tavex::tools
