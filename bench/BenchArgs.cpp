/*
 * Reads a bench's command line with the tools' shared argument reader. The positional words become
 * numbers that replace the defaults in order: first the run count when the bench takes one, then
 * the case counts.
 */
#include "bench/BenchArgs.h"

#include "cli/ShellArguments.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tavex::bench {

BenchArgs benchArgs(int argc, char **argv, int runs, std::vector<int> counts)
{
    const bool takesRuns = runs > 0;
    const bool takesCounts = !counts.empty();
    const QString usage = QStringLiteral("Usage: %1 %2")
                              .arg(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName(),
                                   takesRuns && takesCounts ? QStringLiteral("[runs [cases ...]]")
                                   : takesRuns              ? QStringLiteral("[runs]")
                                                            : QStringLiteral("[cases ...]"));
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QStringList words;
    tools::ShellArguments reading(arguments);
    // A bench without case counts accepts at most one word.
    reading.positional(&words, takesCounts ? std::numeric_limits<qsizetype>::max() : 1);
    const tools::Reading read = reading.read();
    if (read == tools::Reading::Help)
        std::exit(tools::showUsage(usage));

    std::vector<int> numbers;
    // Any reading other than Done refuses the line.
    bool allNumbers = read == tools::Reading::Done;
    for (const QString &word : words) {
        bool ok = false;
        // Numbers below 1 become 1, so 0 gives 1. A word that is not a number also clears
        // allNumbers.
        numbers.push_back(std::max(1, word.toInt(&ok)));
        allNumbers = allNumbers && ok;
    }
    if (!allNumbers)
        std::exit(tools::refuseCommandLine(usage));

    BenchArgs args{runs, std::move(counts)};
    auto next = numbers.begin();
    if (takesRuns && next != numbers.end())
        args.runs = *next++;
    // Given case counts replace all default counts: with defaults {1000, 10000}, "bench 5 200"
    // gives runs 5 and counts {200}.
    if (next != numbers.end())
        args.counts.assign(next, numbers.end());
    return args;
}

} // namespace tavex::bench
