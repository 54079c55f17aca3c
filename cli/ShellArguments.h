#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// How the command-line tools and the benchmarks read their arguments, so
// that one spelling means the same in each: "--help" and "-h" ask for the
// usage; a word that begins with '-' is an option, known or not, never the
// name of a file (a mistyped option must not become a new file: a file whose
// name begins so is given as ./-name); every other word is a positional
// argument, taken in order.
namespace tavex::tools {

inline bool asksForHelp(const QString &arg)
{
    return arg == u"--help" || arg == u"-h";
}

inline bool looksLikeOption(const QString &arg)
{
    return arg.size() > 1 && arg.startsWith(u'-');
}

// Where "--help" is heard: anywhere among the arguments, or only as the whole
// command line (then, beside other arguments, it is an option not taken).
enum class HelpAsked { Anywhere, Alone };

// How the reading of a command line ended; it stops at the first argument
// that does not end with Done.
enum class Reading {
    Done,         // every argument taken
    Help,         // "--help" or "-h"
    Unknown,      // an option not taken, or a positional argument past the most: offending()
    MissingValue, // an option that takes a value came last: offending() is the option
    Refused,      // an option's check refused it (or its value): offending() is the option
};

class ShellArguments {
public:
    // `arguments` without the program's name.
    explicit ShellArguments(QStringList arguments, HelpAsked help = HelpAsked::Anywhere);

    // An option alone: sets *given (given twice, it is still given once).
    ShellArguments &flag(const QString &name, bool *given);
    // An option alone, which `accept` may refuse (say, a second, other choice).
    ShellArguments &flag(const QString &name, std::function<bool()> accept);
    // An option whose value is the next argument, whatever it looks like;
    // `accept` takes it or refuses it.
    ShellArguments &option(const QString &name, std::function<bool(const QString &value)> accept);
    // The positional arguments, at most `most` of them, appended to *into.
    ShellArguments &positional(QStringList *into, qsizetype most);

    Reading read();
    // The argument the reading stopped at.
    const QString &offending() const { return m_offending; }

private:
    struct Option {
        QString name;
        std::function<bool(const QString *value)> accept; // no value for a flag
        bool takesValue;
    };

    QStringList m_arguments;
    HelpAsked m_help;
    std::vector<Option> m_options;
    QStringList *m_positional = nullptr;
    qsizetype m_mostPositional = 0;
    QString m_offending;
};

// The usage on the standard output, as the answer to --help: returns the exit
// status 0.
int showUsage(const QString &usage);

// `why` (when given), then the usage, on the error output: returns the exit
// status of a wrong command line, 2.
int refuseCommandLine(const QString &usage, const QString &why = {});

// "Argument no reconegut: <argument>"
QString unknownArgumentText(const QString &argument);

} // namespace tavex::tools
