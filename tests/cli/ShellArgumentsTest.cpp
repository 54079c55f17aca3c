#include "cli/ShellArguments.h"

#include <gtest/gtest.h>

using namespace tavex::tools;

namespace {

// One command line read as a tool reads it: the flag --tot, the flag --un
// that takes one choice only, the option --llavor with a number, and at most
// two positional arguments.
struct Outcome {
    Reading reading;
    QString offending;
    QStringList positional;
    bool tot = false;
    QString llavor;
};

Outcome readLine(const QStringList &arguments, HelpAsked help)
{
    Outcome outcome;
    int choices = 0;
    ShellArguments line(arguments, help);
    line.flag(QStringLiteral("--tot"), &outcome.tot)
        .flag(QStringLiteral("--un"), [&choices] { return ++choices == 1; })
        .option(QStringLiteral("--llavor"),
                [&outcome](const QString &value) {
                    bool ok = false;
                    value.toUInt(&ok);
                    outcome.llavor = value;
                    return ok;
                })
        .positional(&outcome.positional, 2);
    outcome.reading = line.read();
    outcome.offending = line.offending();
    return outcome;
}

} // namespace

// The reading stops at the first argument it cannot take and names it; an
// option is never a file, whatever its place; help is heard where the tool
// hears it.
TEST(ShellArguments, ReadsInOrderAndStopsAtTheFirstArgumentNotTaken)
{
    const auto Anywhere = HelpAsked::Anywhere, Alone = HelpAsked::Alone;
    struct Case {
        QStringList arguments;
        HelpAsked help;
        Reading reading;
        QString offending;
        QStringList positional;
    } cases[] = {
        {{}, Anywhere, Reading::Done, {}, {}},
        {{"a", "--tot", "b"}, Anywhere, Reading::Done, {}, {"a", "b"}},
        {{"--tot", "--tot"}, Anywhere, Reading::Done, {}, {}},
        // "-" and "./-x" are names; "-x" and "--" are options.
        {{"-", "./-x"}, Anywhere, Reading::Done, {}, {"-", "./-x"}},
        {{"a", "-x"}, Anywhere, Reading::Unknown, "-x", {"a"}},
        {{"--"}, Anywhere, Reading::Unknown, "--", {}},
        {{"a", "b", "c", "--help"}, Anywhere, Reading::Unknown, "c", {"a", "b"}},
        {{"a", "--help", "-x"}, Anywhere, Reading::Help, "--help", {"a"}},
        {{"-h"}, Anywhere, Reading::Help, "-h", {}},
        {{"--help"}, Alone, Reading::Help, "--help", {}},
        {{"-h"}, Alone, Reading::Help, "-h", {}},
        {{"--tot", "--help"}, Alone, Reading::Unknown, "--help", {}},
        {{"--help", "--help"}, Alone, Reading::Unknown, "--help", {}},
        {{"--un", "--un", "-x"}, Anywhere, Reading::Refused, "--un", {}},
        {{"--llavor", "7", "a"}, Anywhere, Reading::Done, {}, {"a"}},
        // The value is the next argument, whatever it looks like.
        {{"--llavor", "--help"}, Anywhere, Reading::Refused, "--llavor", {}},
        {{"a", "--llavor"}, Anywhere, Reading::MissingValue, "--llavor", {"a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString()
                     + (c.help == Alone ? " (help alone)" : ""));
        const Outcome outcome = readLine(c.arguments, c.help);
        EXPECT_EQ(outcome.reading, c.reading);
        EXPECT_EQ(outcome.offending, c.offending);
        EXPECT_EQ(outcome.positional, c.positional);
    }
    EXPECT_TRUE(readLine({"--tot"}, Anywhere).tot);
    EXPECT_EQ(readLine({"--llavor", "--help"}, Anywhere).llavor, "--help");
}
