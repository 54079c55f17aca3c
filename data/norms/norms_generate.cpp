// Writes illustrative norm tables (made up by a seeded model, not for
// assessing pupils) as the three CSV files that tavex-barems reads:
//   tavex-norms-generate <carpeta de sortida> [--seed N]
#include "base/text/CNumbers.h"
#include "cli/ShellArguments.h"
#include "cli/ToolText.h"
#include "scoring/norms/IllustrativeNorms.h"
#include "scoring/norms/NormsCsv.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

using tavex::tools::say;

// The text shown by --help and on any refused command line.
const char Usage[] = "Ús: tavex-norms-generate <carpeta de sortida> [--seed N]";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tavex::useCNumbersEverywhere(); // files hold the same bytes under any locale
    const QString usage = QString::fromUtf8(Usage);
    // Used when --seed is not given. The message at the end names whichever seed was used.
    std::uint64_t seed = tavex::norms::DefaultNormsSeed;
    QStringList folders;
    tavex::tools::ShellArguments arguments(app.arguments().mid(1));
    arguments
        .option(QStringLiteral("--seed"),
                [&seed](const QString &value) {
                    // toULongLong fails on a negative number, on anything that isn't a whole
                    // number and on a value above the 64-bit unsigned range. Returning ok lets
                    // read() report that failure.
                    bool ok = false;
                    seed = value.toULongLong(&ok);
                    return ok;
                })
        .positional(&folders, 1);
    switch (arguments.read()) {
    case tavex::tools::Reading::Done: break;
    case tavex::tools::Reading::Help: return tavex::tools::showUsage(usage);
    // A --seed without a value and one that isn't a whole number both get the same explanation
    // about the seed.
    case tavex::tools::Reading::MissingValue:
    case tavex::tools::Reading::Refused:
        return tavex::tools::refuseCommandLine(
            usage, QStringLiteral("La llavor ha de ser un nombre enter no negatiu."));
    case tavex::tools::Reading::Unknown: return tavex::tools::refuseCommandLine(usage);
    }
    // Reading can be Done with no folder given, so a missing output folder is refused here.
    if (folders.isEmpty())
        return tavex::tools::refuseCommandLine(usage);
    const QString folder = folders[0];

    try {
        // The tables are generated first and then written. Any std::exception from either step is
        // printed as it is, and the program ends with status 1.
        tavex::norms::writeNormsCsv(tavex::norms::generateIllustrativeNorms(seed), folder);
    } catch (const std::exception &error) {
        say(stderr, QString::fromStdString(error.what()));
        return 1;
    }
    say(stdout, QStringLiteral("Barems il·lustratius (llavor %1) escrits a %2.")
                    .arg(seed)
                    .arg(QDir::toNativeSeparators(folder)));
    return 0;
}
