// tavex-clau [--copies | <case database file>]: changes the key of a case
// database. Default file: the data folder's case database; with --copies,
// also every copy of it still under the old key but the newest dated one.
// The current key and the new one come from TAVEX_DB_PASSWORD and
// TAVEX_NEW_DB_PASSWORD when set (for scripts); otherwise they are asked on
// the terminal, without echo, the new one twice. No key is ever written out.
#include "base/datafolder/AppPaths.h"
#include "base/datafolder/KeyChange.h"
#include "base/keys/CaseKey.h"
#include "base/keys/ProcessHardening.h"
#include "base/keys/TerminalKey.h"
#include "base/text/CNumbers.h"
#include "cli/ShellArguments.h"
#include "cli/ToolProcess.h"
#include "cli/ToolText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <optional>

namespace {

using tavex::tools::say;

void onInterrupt(int signal)
{
    tavex::restoreTerminalEcho();
    tavex::tools::endNow(128 + signal);
}

// A setting's key, else the terminal's answer.
std::optional<QString> keyFrom(const char *variable, const char *prompt)
{
    QString key = qEnvironmentVariable(variable);
    if (!key.isEmpty())
        return key;
    return tavex::askHiddenOnTerminal(prompt);
}

// The data folder's database, unless an earlier run gave it the new key
// already, then every copy still under the old key but one.
tavex::KeyChangeResult changeWithCopies(const tavex::AppPaths &paths, const QString &oldKey,
                                        const QString &newKey, const QDateTime &now)
{
    tavex::KeyChangeResult database =
        tavex::changeCaseKey(paths.caseDatabase(), paths, oldKey, newKey, now);
    if (!database.ok) {
        if (!tavex::opensWithKey(paths.caseDatabase(), newKey)
            || tavex::opensWithKey(paths.caseDatabase(), oldKey))
            return database;
        database.text = QStringLiteral("La base de dades %1 ja té la clau nova.")
                            .arg(QDir::toNativeSeparators(paths.caseDatabase()));
    }
    const tavex::KeyChangeResult copies =
        tavex::changeCopiesKey(paths, oldKey, newKey, database.backup, now);
    return {copies.ok, database.text + u'\n' + copies.text, database.backup};
}

int changeKey(int argc, char **argv)
{
    // Holds the case database key: no core file, no other process reading its memory.
    tavex::hardenProcess();
    tavex::tools::writesFailOverSizeLimit();
    tavex::tools::onInterruptSignals(onInterrupt, true);

    QCoreApplication app(argc, argv);

    tavex::useCNumbersEverywhere(); // files hold the same bytes under any locale
    // --copies: the data folder's database and every copy still under the old key.
    bool copies = false;
    QStringList files;
    tavex::tools::ShellArguments arguments(app.arguments().mid(1), tavex::tools::HelpAsked::Alone);
    arguments.flag(QStringLiteral("--copies"), &copies).positional(&files, 1);
    const QString usage =
        QStringLiteral("Ús: tavex-clau [--copies | <fitxer de la base de dades de "
                       "casos>]\n"
                       "Canvia la clau de la base de dades de casos (per defecte, la "
                       "de la carpeta de dades).\n"
                       "  --copies  també la de cada còpia que encara té la clau "
                       "anterior, menys la còpia de seguretat més nova d'aquestes, "
                       "que la conserva per si de cas.\n"
                       "Les claus es demanen al terminal, o es prenen de "
                       "TAVEX_DB_PASSWORD (l'actual) i TAVEX_NEW_DB_PASSWORD (la "
                       "nova).");
    const tavex::tools::Reading reading = arguments.read();
    if (reading == tavex::tools::Reading::Help)
        return tavex::tools::showUsage(usage);
    if (reading != tavex::tools::Reading::Done || (copies && !files.isEmpty()))
        return tavex::tools::refuseCommandLine(usage);
    const tavex::AppPaths paths = tavex::AppPaths::fromEnvironment();
    const QString file =
        files.isEmpty() ? paths.caseDatabase() : QFileInfo(files[0]).absoluteFilePath();
    if (!QFileInfo(file).isFile()) {
        say(stderr,
            QStringLiteral("No existeix el fitxer %1.").arg(QDir::toNativeSeparators(file)));
        return 1;
    }
    say(stdout, QStringLiteral("Base de dades: %1").arg(QDir::toNativeSeparators(file)));

    const auto noKey = [] {
        say(stderr, !tavex::hasTerminal()
                        ? QStringLiteral("No hi ha cap terminal on demanar la clau: "
                                         "doneu-la a TAVEX_DB_PASSWORD (l'actual) i a "
                                         "TAVEX_NEW_DB_PASSWORD (la nova).")
                        : QStringLiteral("No s'ha donat cap clau. No s'ha canviat res."));
        return 2;
    };
    std::optional<QString> oldKey = keyFrom("TAVEX_DB_PASSWORD", "Clau actual: ");
    if (!oldKey)
        return noKey();
    std::optional<QString> newKey = keyFrom("TAVEX_NEW_DB_PASSWORD", "Clau nova: ");
    if (!newKey) {
        tavex::wipeSecret(*oldKey);
        return noKey();
    }
    QString refusal;
    if (qEnvironmentVariable("TAVEX_NEW_DB_PASSWORD").isEmpty()) {
        std::optional<QString> again = tavex::askHiddenOnTerminal("Repetiu la clau nova: ");
        if (!again || *again != *newKey)
            refusal = QStringLiteral("Les dues claus noves no coincideixen.");
        if (again)
            tavex::wipeSecret(*again);
    }
    if (refusal.isEmpty() && *newKey == tavex::defaultCaseKey())
        refusal = QStringLiteral("La clau nova no pot ser la clau per defecte, que tothom coneix.");

    const QDateTime now = QDateTime::currentDateTime();
    tavex::KeyChangeResult result;
    if (!refusal.isEmpty())
        result = {false, refusal + QStringLiteral("\nNo s'ha canviat res."), {}};
    else if (copies)
        result = changeWithCopies(paths, *oldKey, *newKey, now);
    else
        result = tavex::changeCaseKey(file, paths, *oldKey, *newKey, now);
    // The copies still under the old key are named, so that none is forgotten.
    if (result.ok && !copies && file == paths.caseDatabase())
        if (const QString left = tavex::copiesLeftText(tavex::copiesUnderKey(paths, *oldKey, now));
            !left.isEmpty())
            result.text += u'\n' + left;
    tavex::wipeSecret(*oldKey);
    tavex::wipeSecret(*newKey);
    say(result.ok ? stdout : stderr, result.text);
    return result.ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const int status = changeKey(argc, argv);
    tavex::tools::holdOwnConsoleWindow();
    return status;
}
