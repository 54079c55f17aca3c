// Writes illustrative norm tables (made up by a seeded model, not for
// assessing pupils) as the three CSV files that tavex-barems reads:
//   tavex-norms-generate <carpeta de sortida> [--seed N]
#include "base/text/CNumbers.h"
#include "scoring/norms/IllustrativeNorms.h"
#include "scoring/norms/NormsCsv.h"
#include "cli/ToolText.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

using tavex::tools::say;

const char Usage[] = "Ús: tavex-norms-generate <carpeta de sortida> [--seed N]";

int usage()
{
    say(stderr, QString::fromUtf8(Usage));
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tavex::useCNumbersEverywhere(); // files hold the same bytes under any locale
    const QStringList args = app.arguments();
    std::uint64_t seed = tavex::norms::DefaultNormsSeed;
    QString folder;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--seed")) {
            bool ok = false;
            if (i + 1 < args.size())
                seed = args[++i].toULongLong(&ok);
            if (!ok) {
                say(stderr, QStringLiteral("La llavor ha de ser un nombre enter no negatiu."));
                return usage();
            }
        } else if (tavex::tools::asksForHelp(args[i])) {
            say(stdout, QString::fromUtf8(Usage));
            return 0;
        } else if (folder.isEmpty() && !tavex::tools::looksLikeOption(args[i])) {
            folder = args[i];
        } else {
            return usage();
        }
    }
    if (folder.isEmpty())
        return usage();

    try {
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
