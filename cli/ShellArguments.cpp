/*
 * Reads a command line against options registered beforehand: flag, option and positional register
 * handlers, and read walks the arguments once, in order. For each argument read calls the matching
 * handler, and it stops at the first argument it cannot take, which it keeps as the offending one.
 * Registration must come before read. Lookup takes the first match, so the first option registered
 * under a name wins.
 */
#include "cli/ShellArguments.h"

#include "cli/ToolText.h"

#include <algorithm>
#include <cstdio>

namespace tavex::tools {

ShellArguments::ShellArguments(QStringList arguments, HelpAsked help)
    : m_arguments(std::move(arguments)), m_help(help)
{
}

ShellArguments &ShellArguments::flag(const QString &name, bool *given)
{
    // This is the general flag with an accept that always succeeds, so a repeated flag is never
    // refused.
    return flag(name, [given] {
        *given = true;
        return true;
    });
}

ShellArguments &ShellArguments::flag(const QString &name, std::function<bool()> accept)
{
    m_options.push_back(
        {name, [accept = std::move(accept)](const QString *) { return accept(); }, false});
    return *this;
}

ShellArguments &ShellArguments::option(const QString &name,
                                       std::function<bool(const QString &value)> accept)
{
    m_options.push_back(
        {name, [accept = std::move(accept)](const QString *value) { return accept(*value); },
         true});
    return *this;
}

ShellArguments &ShellArguments::positional(QStringList *into, qsizetype most)
{
    m_positional = into;
    m_mostPositional = most;
    return *this;
}

Reading ShellArguments::read()
{
    // With Alone, help counts only as the sole argument; otherwise "--help" goes on to be tested
    // like any other option.
    if (m_help == HelpAsked::Alone && m_arguments.size() == 1 && asksForHelp(m_arguments[0])) {
        m_offending = m_arguments[0];
        return Reading::Help;
    }
    qsizetype positionals = 0;
    for (qsizetype i = 0; i < m_arguments.size(); ++i) {
        const QString &arg = m_arguments[i];
        m_offending = arg;
        const auto known = std::find_if(m_options.begin(), m_options.end(),
                                        [&](const Option &option) { return option.name == arg; });
        if (known != m_options.end()) {
            // An option that takes a value has nothing to read when it comes last. Otherwise its
            // value is the next word, even one that starts with '-', and i skips past it.
            if (known->takesValue && i + 1 == m_arguments.size())
                return Reading::MissingValue;
            const QString *value = known->takesValue ? &m_arguments[++i] : nullptr;
            if (!known->accept(value))
                return Reading::Refused;
        } else if (m_help == HelpAsked::Anywhere && asksForHelp(arg)) {
            return Reading::Help;
        } else if (looksLikeOption(arg) || !m_positional || positionals == m_mostPositional) {
            return Reading::Unknown;
        } else {
            m_positional->append(arg);
            ++positionals;
        }
    }
    // Cleared, so that offending() is empty after a complete read.
    m_offending.clear();
    return Reading::Done;
}

int showUsage(const QString &usage)
{
    say(stdout, usage);
    return 0;
}

int refuseCommandLine(const QString &usage, const QString &why)
{
    if (!why.isEmpty())
        say(stderr, why);
    say(stderr, usage);
    return 2;
}

QString unknownArgumentText(const QString &argument)
{
    return QStringLiteral("Argument no reconegut: %1").arg(argument);
}

} // namespace tavex::tools
