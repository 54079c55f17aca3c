/*
 * Carries the end of a session through three calls in a fixed order. viewBeforeClosing reads the
 * row changes and the case count through the session's still-open connection. checkAfterClosing
 * then rechecks each file as it lies on disk, once the databases are closed, and sums the result
 * up in a ClosingHealth. writeClosingCopies turns that health into copies and a report. A database
 * found faulty is reported along with the good copies that remain, and nothing of it is copied. A
 * sound one is copied into the application folder, and the case database also gets a dated backup.
 */
#include "base/datafolder/ClosingCopies.h"

#include "base/database/Connection.h"
#include "base/database/DbError.h"
#include "base/database/QuickCheck.h"
#include "base/datafolder/Backups.h"
#include "base/datafolder/DataFiles.h"
#include "base/datafolder/Session.h"
#include "base/files/DurableFile.h"
#include "base/files/FileFingerprint.h"

#include <QDir>
#include <QFileInfo>

namespace tavex {
namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// `goodCopies` already holds native paths; they are joined with " i a ", so two copies read as "at
// A and at B". The engine's fault is passed to engineErrorText together with the text built here.
QString damaged(const QString &file, const QString &fault, const QStringList &goodCopies)
{
    QString text =
        QStringLiteral("La base de dades %1 està malmesa: el motor de dades hi ha trobat errors "
                       "en comprovar-la en tancar.\nNo se n'ha fet cap còpia, perquè no "
                       "substitueixi la darrera còpia bona.\n")
            .arg(native(file));
    if (goodCopies.isEmpty())
        text += QStringLiteral("No hi ha cap còpia anterior d'aquest fitxer.\n");
    else
        text += QStringLiteral("La darrera còpia bona és a %1.\n")
                    .arg(goodCopies.join(QStringLiteral(" i a ")));
    text += QStringLiteral("Demaneu ajuda abans de tornar a obrir el programa.");
    return engineErrorText(text, fault);
}

// Used when only the copy into `folder` failed, so the message can say the data folder's files
// were left as they were; `error` is the system's text.
QString notCopied(const QString &folder, const QString &error)
{
    return QStringLiteral("No s'ha pogut desar la còpia de les dades a la carpeta %1.\nLes dades "
                          "de la carpeta "
                          "de dades no s'han modificat.\n\nMissatge del sistema: %2")
        .arg(native(folder), error);
}

} // namespace

ClosingView viewBeforeClosing(Session &state, const QString &caseTable)
{
    ClosingView view;
    view.caseTable = caseTable;
    // A null pointer and a closed connection both count as not open, and then nothing below runs
    // for that database.
    view.caseOpen = state.BDCasos && state.BDCasos->isOpen();
    view.normsOpen = state.BDBarems && state.BDBarems->isOpen();
    if (view.caseOpen) {
        // Rows the session inserted, changed or deleted; a change to the
        // schema changes the file's bytes, which the end tells by them.
        view.caseWritten = db::rowsChangedSinceOpen(*state.BDCasos);
        // A failed count leaves `cases` at -1 and puts the engine's text in caseFault.
        // checkAfterClosing then keeps that fault as it is and does not check the file.
        try {
            view.cases = state.BDCasos
                             ->scalar(QStringLiteral("SELECT count(*) FROM ")
                                      + db::quoteIdentifier(caseTable))
                             .toLongLong();
        } catch (const db::DbError &error) {
            view.caseFault = error.engineText();
        }
    }
    return view;
}

ClosingHealth checkAfterClosing(const AppPaths &paths, const SessionFiles &files,
                                const ClosingView &view)
{
    ClosingHealth health;
    health.caseOpen = view.caseOpen;
    health.normsOpen = view.normsOpen;
    if (view.caseOpen) {
        health.caseFault = view.caseFault;
        // Untouched since start-up checked it: the same bytes are as sound.
        const bool untouched = !view.caseWritten && !files.caseSeen.isEmpty()
                               && fileFingerprint(paths.caseDatabase()) == files.caseSeen;
        if (health.caseFault.isEmpty() && !untouched) {
            // The file key is used when it is set, otherwise the session key. A sound file must
            // also hold as many rows as were counted before closing: for example, 120 rows on disk
            // against 121 seen becomes a fault.
            const db::FileCheck found = db::checkFileOnDisk(
                paths.caseDatabase(),
                files.caseFileKey.isEmpty() ? files.caseKey : files.caseFileKey, view.caseTable);
            if (!found.sound())
                health.caseFault = found.fault;
            else if (found.rows != view.cases)
                health.caseFault = QStringLiteral("el fitxer té %1 casos, però en aquesta sessió "
                                                  "n'hi havia %2")
                                       .arg(found.rows)
                                       .arg(view.cases);
        }
    }
    if (view.normsOpen) {
        // The norms database is opened with an empty key and no case table. Being sound is not
        // enough: its digest must also equal the one start-up recorded.
        const db::FileCheck found = db::checkFileOnDisk(paths.normsDatabase(), QString());
        if (!found.sound())
            health.normsFault = found.fault;
        else if (fileDigest(paths.normsDatabase()) != files.normsDigest)
            health.normsFault = QStringLiteral("el fitxer ha canviat mentre el programa era obert, "
                                               "i el programa no l'escriu mai");
    }
    return health;
}

QString writeClosingCopies(const AppPaths &paths, const ClosingHealth &health, const QDateTime &now)
{
    QStringList report;
    QString error;
    // Both the newest dated backup and the application-folder copy are named as good. Neither is
    // written in this branch, so they stay as they were.
    if (health.caseOpen && !health.caseFault.isEmpty()) {
        // The newest dated copy was taken at the last end that passed the check.
        QStringList good;
        if (const QString newest = newestBackup(paths); !newest.isEmpty())
            good << native(newest);
        if (QFileInfo::exists(paths.appCaseDatabase()))
            good << native(paths.appCaseDatabase());
        report << damaged(paths.caseDatabase(), health.caseFault, good);
    } else if (health.caseOpen) {
        // Marked as made of the file: the next start need not check again
        // a file that is still these bytes.
        if (!copyFileAtomically(paths.caseDatabase(), paths.appCaseDatabase(), &error))
            report << notCopied(paths.appFolder, error);
        else
            markAsCopyOf(paths.appCaseDatabase(), paths.caseDatabase());
        // The dated backup is attempted even when the application-folder copy failed. `error` is
        // reused, and each failure adds its own paragraph.
        if (!writeDatedBackup(paths, now, &error))
            report << notCopied(backupFolder(paths), error);
    }
    // The norms database has no dated copies, so only its application-folder copy can be named as
    // good.
    if (health.normsOpen && !health.normsFault.isEmpty()) {
        QStringList good;
        if (QFileInfo::exists(paths.appNormsDatabase()))
            good << native(paths.appNormsDatabase());
        report << damaged(paths.normsDatabase(), health.normsFault, good);
    } else if (health.normsOpen) {
        if (!copyFileAtomically(paths.normsDatabase(), paths.appNormsDatabase(), &error))
            report << notCopied(paths.appFolder, error);
        else
            markAsCopyOf(paths.appNormsDatabase(), paths.normsDatabase());
    }
    // Paragraphs are separated by a blank line. The result is empty when every open database was
    // sound and every copy was written, or when nothing was open.
    return report.join(QStringLiteral("\n\n"));
}

} // namespace tavex
