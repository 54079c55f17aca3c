#include "startup/StartUp.h"

#include "startup/JetDataFolder.h"

#include "base/database/DbError.h"
#include "base/database/FileKind.h"
#include "base/database/QuickCheck.h"
#include "base/datafolder/Backups.h"
#include "base/datafolder/ClosingCopies.h"
#include "base/datafolder/DataFiles.h"
#include "base/datafolder/InstalledData.h"
#include "base/files/FileFingerprint.h"
#include "base/keys/CaseFileKey.h"
#include "base/keys/KeyStore.h"
#include "casestore/AlumneTable.h"
#include "scoring/norms/NormsDatabase.h"
#include "scoring/norms/NormsSchemaCheck.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace tavex {
namespace {

const QString &title()
{
    static const QString text = QStringLiteral("TAVEX Anàlisi");
    return text;
}

// Another instance holds the data folder: it holds both databases, and even
// reading the first page of either fails at once with "database is locked".
bool heldByAnotherInstance(const AppPaths &paths, std::optional<db::DbError> *held)
{
    return db::isDatabaseHeld(paths.caseDatabase(), held)
           || db::isDatabaseHeld(paths.normsDatabase(), held);
}

// Where the last good copies of a data file lie, for the user.
QStringList lastGoodCopies(const AppPaths &paths, const QString &file)
{
    const bool cases = file == paths.caseDatabase();
    QStringList good;
    if (const QString app = cases ? paths.appCaseDatabase() : paths.appNormsDatabase();
        QFileInfo::exists(app))
        good << QDir::toNativeSeparators(app);
    if (const QString newest = cases ? newestBackup(paths) : QString(); !newest.isEmpty())
        good << QDir::toNativeSeparators(newest);
    return good;
}

// What is wrong with the kind of a data file, before any engine reads it:
// an empty file, a special file, or for the case database a file that is
// not encrypted (the norms database, say), which no key would open.
QString wrongKind(const AppPaths &paths, const QString &file)
{
    const QString name = QDir::toNativeSeparators(file);
    const bool cases = file == paths.caseDatabase();
    switch (db::fileKind(file)) {
    case db::FileKind::Missing:
    case db::FileKind::Jet: // offered for conversion
    case db::FileKind::Encrypted: return {};
    case db::FileKind::NotAFile:
        return QStringLiteral("%1 no és un fitxer normal: és una carpeta, un dispositiu, una "
                              "canonada o un enllaç a un d'aquests.")
            .arg(name);
    case db::FileKind::Empty:
        return QStringLiteral("El fitxer %1 és buit (0 bytes): no és cap base de dades.").arg(name);
    case db::FileKind::Plain:
        if (!cases)
            return {};
        return norms::isNormsDatabaseFile(file)
                   ? QStringLiteral("El fitxer %1 és una base de dades de barems, no la de casos.")
                         .arg(name)
                   : QStringLiteral("El fitxer %1 no és la base de dades de casos: no és xifrat.")
                         .arg(name);
    }
    return {};
}

// Both data files are told apart by kind before the key is asked: a file of
// the wrong kind stops the start, changing nothing.
QString wrongKindAtStart(const AppPaths &paths)
{
    for (const QString &file : {paths.caseDatabase(), paths.normsDatabase()}) {
        const QString fault = wrongKind(paths, file);
        if (fault.isEmpty())
            continue;
        const QStringList good = lastGoodCopies(paths, file);
        QString text = fault + QStringLiteral("\nNo s'ha modificat cap fitxer.");
        if (!good.isEmpty())
            text += QStringLiteral(" Traieu-lo de la carpeta de dades i el programa hi "
                                   "restaurarà la còpia més nova en obrir-se (la darrera "
                                   "còpia bona és a %1).")
                        .arg(good.join(QStringLiteral(" i a ")));
        return text + QStringLiteral("\nEl programa es tancarà.");
    }
    return {};
}

// A data file that fails the engine's check at start: nothing is opened and
// no copy dropped; the user is told where the last good copy lies.
QString damagedAtStart(const AppPaths &paths, const QString &file, const QString &fault)
{
    const QStringList good = lastGoodCopies(paths, file);
    QString text = QStringLiteral("La base de dades %1 està malmesa: el motor de dades hi ha "
                                  "trobat errors en comprovar-la en obrir el programa.\n")
                       .arg(QDir::toNativeSeparators(file));
    text += good.isEmpty()
                ? QStringLiteral("No hi ha cap còpia d'aquest fitxer.\n")
                : QStringLiteral("No s'ha modificat cap fitxer: la darrera còpia bona és a %1.\n")
                      .arg(good.join(QStringLiteral(" i a ")));
    text += QStringLiteral("Demaneu ajuda abans de tornar a obrir el programa.");
    return engineErrorText(text, fault);
}

// The copy a missing case database would be restored from: the
// application-folder copy, else the newest dated copy; empty when the case
// database is there or no copy is.
QString copyToRestoreFrom(const AppPaths &paths)
{
    if (QFileInfo::exists(paths.caseDatabase()))
        return {};
    if (QFileInfo::exists(paths.appCaseDatabase()))
        return paths.appCaseDatabase();
    return newestBackup(paths);
}

// A team's files from its older setting: no key opens them. They are
// converted when the user says so; otherwise the start ends, changing
// nothing. Empty when the start goes on; `notice` gets what came in.
std::optional<Report> convertJetFilesAtStart(const AppPaths &paths, const QString &caseKey,
                                             const YesNoQuestion &ask, QString *notice)
{
    const JetDataFiles found = findJetDataFiles(paths);
    if (!found.any())
        return std::nullopt;
    const QString question =
        QStringLiteral("Aquesta carpeta té les bases de dades en format Access (Jet). Voleu "
                       "convertir-les al format d'aquest programa? Els fitxers originals es "
                       "conserven a «Còpies de seguretat».\n\nFitxers trobats: %1")
            .arg(found.all().join(QStringLiteral(", ")));
    if (!ask || !ask(title(), question)) {
        return Report{title(), QStringLiteral("No s'ha convertit res: tots els fitxers són com "
                                              "eren.\n%1\nEl programa es tancarà.")
                                   .arg(jetCommandsAdvice(paths, found))};
    }
    const JetConversion done =
        convertJetDataFiles(paths, found, caseKey, QDateTime::currentDateTime());
    if (!done.fault.isEmpty())
        return Report{title(), done.fault + QStringLiteral("\nEl programa es tancarà.")};
    *notice = done.summary;
    return std::nullopt;
}

// Wipes a key however its try ends, thrown failures included.
struct WipedOnExit {
    QString &secret;
    ~WipedOnExit() { wipeSecret(secret); }
};

} // namespace

Report startUp(Session &state, const QString &caseKey, const KeyAsker &askKey, bool *defaultKey,
               KeyStore *keys, const YesNoQuestion &askToConvert)
{
    const AppPaths &paths = state.paths;
    const RememberedKey remembered{keys, keys ? keyStoreEntry(paths.caseDatabase()) : QString()};
    // Told first: a pipe would leave the check below waiting for ever.
    if (const QString text = wrongKindAtStart(paths); !text.isEmpty())
        return {title(), text};
    QString converted;
    if (std::optional<Report> ended =
            convertJetFilesAtStart(paths, caseKey, askToConvert, &converted))
        return *ended;
    std::optional<db::DbError> held;
    if (heldByAnotherInstance(paths, &held)) {
        return {title(),
                engineErrorText(QStringLiteral("Les dades de TAVEX Anàlisi ja estan en ús: el "
                                               "programa ja està obert amb la carpeta de dades "
                                               "%1.\nTanqueu-lo abans d'obrir-lo de nou.")
                                    .arg(QDir::toNativeSeparators(paths.dataFolder)),
                                *held)};
    }

    removeLeftoverCopies(paths);
    // An installed program's first start gets its files from the package.
    prepareInstalledData(paths);
    // The application-folder copies are dropped only once everything has
    // opened and been checked: a start that fails leaves both folders as it
    // found them.
    const QDateTime now = QDateTime::currentDateTime();
    // A missing case database comes back from a copy checked with its key:
    // when the configured key does not fit the copy, the key is asked for
    // here, once, and then opens the restored file too.
    QString caseKeyToTry = caseKey;
    if (const QString copy = copyToRestoreFrom(paths); !copy.isEmpty() && askKey) {
        try {
            const KeyedOpen keyed = openWithKey(
                caseKey, askKey,
                [&](const QString &tried) {
                    db::Database::open(copy, {.exclusive = false, .readOnly = true, .key = tried})
                        ->close();
                    caseKeyToTry = tried;
                },
                remembered);
            if (keyed.outcome == SecretOutcome::Cancelled) {
                Report cancelled{title(), {}};
                cancelled.cancelled = true;
                return cancelled;
            }
            if (keyed.outcome == SecretOutcome::WrongEveryTry)
                return {title(), wrongKeyText(copy)};
        } catch (const db::DbError &) {
            // Any other fault of the copy is the restore's own to tell.
        }
    }
    const RestoredFiles restored =
        restoreDataFiles(paths, engineCopyCheck(caseKeyToTry, alumne::tableName()), now);
    if (!restored.fault.isEmpty()) {
        undoRestore(paths, restored);
        return {title(), restored.fault + QStringLiteral("\nEl programa es tancarà.")};
    }
    const auto refuse = [&](const QString &text) {
        state.closeDatabases();
        undoRestore(paths, restored);
        return Report{title(), text};
    };

    QString opening = paths.caseDatabase();
    QString openedCaseKey, openedFileKey;
    const WipedOnExit wipedCaseKey{openedCaseKey}, wipedFileKey{openedFileKey};
    QByteArray normsDigest;
    // Read before the engine holds the file (see below): a file that is byte
    // for byte the copy the last end checked and made needs no check again.
    const FileAgainstCopy caseSeen = readAgainstCopy(paths.caseDatabase(), paths.appCaseDatabase());
    try {
        state.EspaiPrincipal =
            db::Workspace::create(QStringLiteral("EspaiPrincipal"), QStringLiteral("admin"), {});
        // The key is derived once, here; the end checks the file on a fresh
        // connection with the derived key, kept only as long as the session.
        const QByteArray salt = caseFileSalt(paths.caseDatabase());
        const KeyedOpen keyed = openWithKey(
            caseKeyToTry, askKey,
            [&](const QString &tried) {
                QString fileKey = deriveCaseFileKey(tried, salt);
                const WipedOnExit wiped{fileKey};
                // No salt to read: the engine tells what the file is.
                const QString &key = fileKey.isEmpty() ? tried : fileKey;
                state.BDCasos =
                    &state.EspaiPrincipal->openDatabase(paths.caseDatabase(), {.key = key});
                openedCaseKey = tried;
                openedFileKey = key;
            },
            remembered);
        if (keyed.outcome != SecretOutcome::Opened) {
            if (keyed.outcome == SecretOutcome::Cancelled) {
                Report cancelled = refuse({});
                cancelled.cancelled = true;
                return cancelled;
            }
            return refuse(wrongKeyText(paths.caseDatabase()));
        }
        if (defaultKey)
            *defaultKey = keyed.defaultKey;
        // Checked before anything is written to it and before its copy goes,
        // unless it is still the very bytes of the copy the last end checked.
        if (!caseSeen.sameAsCopy || !unchangedSince(paths.caseDatabase(), caseSeen)) {
            if (const db::FileCheck found = db::checkOpenedFile(*state.BDCasos); !found.sound())
                return refuse(damagedAtStart(paths, paths.caseDatabase(), found.fault));
        }
        opening = paths.normsDatabase();
        // Read before the engine holds the file: closing a descriptor of
        // our own on it afterwards would let go of the engine's lock, and
        // the norms tool could then replace the file under the program.
        normsDigest = fileDigest(paths.normsDatabase());
        const FileAgainstCopy normsSeen =
            readAgainstCopy(paths.normsDatabase(), paths.appNormsDatabase());
        state.BDBarems = &state.EspaiPrincipal->openDatabase(paths.normsDatabase(), {});
        // The copy the last end made had passed these checks at the start
        // before it and was still the file that start checked: the same
        // bytes pass them again, and reading every norm row is what the
        // start would spend most of its time on.
        const bool normsAsChecked =
            normsSeen.sameAsCopy && unchangedSince(paths.normsDatabase(), normsSeen);
        if (!normsAsChecked) {
            if (const db::FileCheck found = db::checkOpenedFile(*state.BDBarems); !found.sound())
                return refuse(damagedAtStart(paths, paths.normsDatabase(), found.fault));
        }
        QString missing = norms::normsSchemaFault(*state.BDBarems);
        if (missing.isEmpty() && !normsAsChecked)
            missing = norms::normsContentFault(*state.BDBarems);
        if (!missing.isEmpty()) {
            return refuse(QStringLiteral("La base de dades de barems %1 no és completa: %2\n"
                                         "El programa es tancarà.")
                              .arg(QDir::toNativeSeparators(paths.normsDatabase()), missing));
        }
        opening = paths.caseDatabase();
        upgradeAlumne(*state.BDCasos);
        state.LlistaCasos = state.BDCasos->openRecordset(QStringLiteral("Alumne"));
        opening = paths.normsDatabase();
    } catch (const db::DbError &error) {
        return refuse(engineErrorText(QStringLiteral("No s'ha pogut obrir la base de dades %1.\n"
                                                     "El programa es tancarà.")
                                          .arg(QDir::toNativeSeparators(opening)),
                                      error));
    }
    state.files = {openedCaseKey, openedFileKey,
                   unchangedSince(paths.caseDatabase(), caseSeen) ? caseSeen.fingerprint
                                                                  : QByteArray(),
                   normsDigest};
    discardApplicationCopies(paths);
    QStringList notices;
    for (const QString &notice : {converted, restored.notice})
        if (!notice.isEmpty())
            notices << notice;
    const QString notice = notices.join(QStringLiteral("\n\n"));
    return {{}, {}, notice.isEmpty() ? QString() : title(), notice};
}

Report shutDown(Session &state)
{
    // The team's server keeps its own copies (see docs/team-server.md).
    if (state.BDCasos && state.BDCasos->isServer()) {
        state.closeDatabases();
        return {};
    }
    // A damaged file must not replace the last good copy: check the files as
    // they lie on disk once closed, against what the session knew of them.
    const ClosingView view = viewBeforeClosing(state, alumne::tableName());
    state.closeDatabases();
    const ClosingHealth health = checkAfterClosing(state.paths, state.files, view);
    // The keys were kept only for the check on disk.
    wipeSecret(state.files.caseKey);
    wipeSecret(state.files.caseFileKey);
    const QString text = writeClosingCopies(state.paths, health, QDateTime::currentDateTime());
    if (text.isEmpty())
        return {};
    return {title(), text};
}

} // namespace tavex
