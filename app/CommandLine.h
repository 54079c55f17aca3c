#pragma once

#include <string>

namespace tavex {

// What `tavex` was asked to do on its command line. Read before anything
// needs a window system, so that help, the version and a wrong option are
// answered without a display.
struct CommandLine {
    enum Action { Run, Check, Help, Version, Wrong };
    Action action = Run;
    std::string wrong;          // the argument not understood, for Wrong
    bool platformGiven = false; // -platform names the toolkit's window system
};

// The toolkit's own options (-platform, -style, -session …) pass through to it.
CommandLine readCommandLine(int argc, char **argv);

// The usage text of --help, in Catalan, UTF-8.
const char *usageText();

// The status `tavex` ends with after an argument it does not understand.
inline constexpr int WrongUsageStatus = 2;

// True when the toolkit would find no window system to show the program on:
// no display in the environment and none chosen. It would end the program
// with an abort instead of a message. Never on Windows.
bool noDisplay(const CommandLine &line);

} // namespace tavex
