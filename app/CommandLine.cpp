/*
 * Reads the arguments into a CommandLine without starting the toolkit. The program's own three
 * options only set flags, and the toolkit's options are let through, with the next argument as
 * their value when they take one. The first argument that is neither stops the reading as Wrong.
 * noDisplay then weighs the result against the environment.
 */
#include "app/CommandLine.h"

#include <cstdlib>
#include <string_view>

namespace tavex {
namespace {

// The toolkit's own options: each of these takes a value; -reverse and
// -widgetcount stand alone. Either may be written with one dash or two.
constexpr std::string_view ToolkitOptionsWithValue[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "display",
    "geometry",
    "name",
    "title",
    "visual",
    "style",
    "stylesheet",
};
constexpr std::string_view ToolkitFlags[] = {"reverse", "widgetcount"};

// A linear scan of a fixed table; an empty name matches none, so an argument without a dash is
// never taken for a toolkit option.
template <std::size_t N> bool among(std::string_view name, const std::string_view (&names)[N])
{
    for (std::string_view known : names)
        if (name == known)
            return true;
    return false;
}

} // namespace

// The own options may come in any order and be repeated; Help wins over Version and Version over
// Check. For example, `tavex --check -platform offscreen` gives Check with platformGiven set, and
// `offscreen` is skipped as the option's value.
CommandLine readCommandLine(int argc, char **argv)
{
    CommandLine line;
    bool help = false, version = false, check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            continue;
        }
        if (arg == "--version") {
            version = true;
            continue;
        }
        if (arg == "--check") {
            check = true;
            continue;
        }
        // Strips one or two leading dashes; a lone dash or an argument without one gets an empty
        // name and so ends as Wrong.
        std::string_view name = arg;
        if (name.size() > 1 && name[0] == '-')
            name.remove_prefix(name.size() > 2 && name[1] == '-' ? 2 : 1);
        else
            name = {};
        const std::size_t equals = name.find('=');
        const bool valueGiven = equals != std::string_view::npos;
        if (valueGiven)
            name = name.substr(0, equals);
        // A flag given a value, such as `-reverse=1`, is not let through and falls to Wrong below.
        if (among(name, ToolkitFlags) && !valueGiven)
            continue;
        if (among(name, ToolkitOptionsWithValue)) {
            line.platformGiven = line.platformGiven || name == "platform";
            if (valueGiven)
                continue;
            // The next argument is taken as the value whatever it looks like; an option needing a
            // value at the end of the line falls to Wrong.
            if (i + 1 < argc) {
                ++i; // its value
                continue;
            }
        }
        // Reading stops here: own flags seen before are dropped and later arguments are not read.
        line.action = CommandLine::Wrong;
        line.wrong = arg;
        return line;
    }
    line.action = help      ? CommandLine::Help
                  : version ? CommandLine::Version
                  : check   ? CommandLine::Check
                            : CommandLine::Run;
    return line;
}

bool noDisplay(const CommandLine &line)
{
#ifdef _WIN32
    // Every Windows session has its desktop.
    (void)line;
    return false;
#else
    // Any of these set and non-empty counts as a window system; only when all three are unset or
    // empty does a -platform option decide.
    for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char *value = std::getenv(variable); value && *value)
            return false;
    return !line.platformGiven;
#endif
}

const char *usageText()
{
    return "Ús: tavex [--check | --version | --help]\n"
           "\n"
           "Obre TAVEX Anàlisi, el programa amb què un EAP desa, puntua i informa els\n"
           "alumnes avaluats amb l'inventari TAVEX.\n"
           "\n"
           "  --check    Obre el programa una vegada sense finestra, arriba a l'estat\n"
           "             inicial, el tanca normalment i escriu les ordres oferides i\n"
           "             les dues carpetes. Els missatges s'escriuen en comptes de\n"
           "             mostrar-se. Acaba amb 1 si el programa hauria mostrat un\n"
           "             missatge que espera (un error, una pregunta, la clau que es\n"
           "             demana) o no ha arribat a l'estat inicial, i si no amb 0: un\n"
           "             avís que no espera (com el de la clau per defecte) s'escriu\n"
           "             però no canvia l'estat de sortida.\n"
           "  --version  Escriu la versió.\n"
           "  --help     Escriu aquesta ajuda.\n"
           "\n"
           "També accepta les opcions generals de Qt, com -platform o -style.\n";
}

} // namespace tavex
