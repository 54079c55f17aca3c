#include "app/StartUp.h"

#include "casestore/AlumneTable.h"
#include "scoring/norms/NormsSchemaCheck.h"
#include "shell/ClosingCopies.h"
#include "shell/DataFiles.h"
#include "shell/InstalledData.h"
#include "shell/gui/EngineError.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace tavex {
namespace {

const QString &title()
{
    static const QString text = QStringLiteral("TAVEX Anàlisi");
    return text;
}

// Another instance holds the case database exclusively: even reading its
// first page fails at once with "database is locked". Without the key the
// read fails otherwise on a free file, which saves deriving the key twice.
bool heldByAnotherInstance(const AppPaths &paths, QString *engineText)
{
    if (!QFileInfo::exists(paths.caseDatabase()))
        return false;
    try {
        db::Database::open(paths.caseDatabase(), {.exclusive = false, .readOnly = true})->close();
    } catch (const db::DbError &error) {
        if (error.code() == SQLITE_BUSY || error.code() == SQLITE_LOCKED) {
            *engineText = error.engineText();
            return true;
        }
    }
    return false;
}

} // namespace

Report startUp(PubSub &state, const QString &casePassword)
{
    const AppPaths &paths = state.paths;
    QString engineText;
    if (heldByAnotherInstance(paths, &engineText)) {
        return {title(),
                engineErrorText(QStringLiteral("Les dades de TAVEX Anàlisi ja estan en ús: el "
                                               "programa ja està obert amb la carpeta de dades "
                                               "%1.\nTanqueu-lo abans d'obrir-lo de nou.")
                                    .arg(QDir::toNativeSeparators(paths.dataFolder)),
                                engineText)};
    }

    removeLeftoverCopies(paths);
    // An installed program's first start gets its files from the package.
    prepareInstalledData(paths);
    // The application-folder copies are dropped only once everything has
    // opened: a start that fails leaves both folders as it found them.
    const RestoredFiles restored = restoreDataFiles(paths);

    QString opening = paths.caseDatabase();
    try {
        state.EspaiPrincipal =
            db::Workspace::create(QStringLiteral("EspaiPrincipal"), QStringLiteral("admin"), {});
        state.BDCasos =
            &state.EspaiPrincipal->openDatabase(paths.caseDatabase(), {.key = casePassword});
        opening = paths.normsDatabase();
        state.BDBarems = &state.EspaiPrincipal->openDatabase(paths.normsDatabase(), {});
        if (const QString missing = norms::normsSchemaFault(*state.BDBarems); !missing.isEmpty()) {
            state.closeDatabases();
            undoRestore(paths, restored);
            return {title(), QStringLiteral("La base de dades de barems %1 no és completa: %2\n"
                                            "El programa es tancarà.")
                                 .arg(QDir::toNativeSeparators(paths.normsDatabase()), missing)};
        }
        opening = paths.caseDatabase();
        for (const QString &sql : alumne::indexStatements())
            state.BDCasos->execute(sql);
        state.LlistaCasos = state.BDCasos->openRecordset(QStringLiteral("Alumne"));
        opening = paths.normsDatabase();
    } catch (const db::DbError &error) {
        state.closeDatabases();
        undoRestore(paths, restored);
        return {title(), engineErrorText(QStringLiteral("No s'ha pogut obrir la base de dades %1.\n"
                                                        "El programa es tancarà.")
                                             .arg(QDir::toNativeSeparators(opening)),
                                         error.engineText())};
    }
    discardApplicationCopies(paths);
    return {};
}

Report shutDown(PubSub &state)
{
    // A damaged file must not replace the last good copy: check before copying.
    const ClosingHealth health = checkBeforeClosing(state);
    state.closeDatabases();
    const QString text = writeClosingCopies(state.paths, health, QDateTime::currentDateTime());
    if (text.isEmpty())
        return {};
    return {title(), text};
}

} // namespace tavex
