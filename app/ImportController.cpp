/*
 * Runs one case import from start to end. The source file is asked through a replaceable function
 * and opened with a key asked as needed. It is then tried without writing and confirmed in the
 * trial dialog. Only then is it imported under a cancellable progress dialog. Every failure or
 * cancel ends the run with a message or silently. Only a run that wrote cases calls the
 * cases-added handler, after its messages are shown.
 */
#include "app/ImportController.h"

#include "app/ImportTrialDialog.h"
#include "base/database/DbError.h"
#include "base/datafolder/Session.h"
#include "base/gui/EngineError.h"
#include "base/gui/KeyDialog.h"
#include "base/gui/MessageBox.h"
#include "caseimport/CaseImport.h"
#include "caseimport/ReportFile.h"
#include "caseimport/SourceOpening.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>

#include <memory>

namespace tavex {
namespace {

QString title()
{
    return QStringLiteral("Importa casos");
}

// The filters are joined with ";;", the separator the file dialog expects between them.
QString askWithFileDialog(QWidget *parent, const QString &folder)
{
    return QFileDialog::getOpenFileName(parent, title(), folder,
                                        ImportController::fileFilters().join(QStringLiteral(";;")));
}

bool confirmWithDialog(ImportTrialDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

// A wait cursor for as long as it lives.
class WaitCursor {
public:
    // Override cursors stack, so each WaitCursor pushes one and its destructor pops exactly that
    // one, also when the trial throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Copying is deleted so that no copy can pop the cursor a second time.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

ImportController::ImportController(Session &state, QWidget *dialogParent)
    : m_state(state), m_dialogParent(dialogParent)
{
    m_dialogs.askSource = askWithFileDialog;
    m_dialogs.confirm = confirmWithDialog;
}

QStringList ImportController::fileFilters()
{
    return {QStringLiteral("Bases de dades (*.mdb *.db)"), QStringLiteral("Tots els fitxers (*)")};
}

void ImportController::importCases()
{
    // Without an open case database there is nothing to import into, and nothing is asked.
    if (!m_state.BDCasos)
        return;
    // The first ask starts in the home folder. Later ones start where the previous file was
    // chosen, even if that import failed or was cancelled.
    const QString path = m_dialogs.askSource(
        m_dialogParent, m_lastFolder.isEmpty() ? QDir::homePath() : m_lastFolder);
    if (path.isEmpty())
        return;
    m_lastFolder = QFileInfo(path).absolutePath();

    const AppPaths &paths = m_state.paths;
    // On the team's server the member's own file is a source like any
    // other, and the server's tools keep the backups.
    const bool server = m_state.BDCasos->isServer();
    bool written = false;
    try {
        // Another member's file: its key is asked as at start, never remembered.
        const KeyAsker askKey = [this](bool wrongBefore, bool) {
            return KeyDialog::ask(m_dialogParent, wrongBefore, false);
        };
        const std::unique_ptr<caseimport::CaseSource> source = caseimport::openCaseSource(
            path, server ? QString() : paths.caseDatabase(), m_state.files.caseKey, askKey);
        if (!source)
            return; // no key given: the user gave up
        caseimport::ImportReport trial;
        {
            WaitCursor wait;
            // The wait cursor lasts only for the trial, not while the dialog waits for the user.
            trial = caseimport::planImport(*source, *m_state.BDCasos);
        }

        ImportTrialDialog dialog(trial, m_dialogParent);
        // Accepting a trial that found nothing to add ends the run as a cancel would.
        if (!m_dialogs.confirm(dialog) || trial.counts.toImport == 0)
            return;

        QProgressDialog progress(QStringLiteral("S'estan important els casos…"),
                                 QStringLiteral("Cancel·la"), 0, int(trial.counts.toImport),
                                 m_dialogParent);
        progress.setWindowTitle(title());
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        // Auto close and reset are off, so reaching the maximum neither hides nor resets the
        // dialog before the import returns; it is hidden explicitly below.
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        progress.show();
        // Called by importCases with rows done and the total, which replaces the maximum set
        // above; returning false asks it to stop.
        const auto update = [&](qint64 done, qint64 total) {
            progress.setMaximum(int(total));
            progress.setValue(int(done)); // modal: lets the Cancel button be pressed
            if (m_dialogs.progressUpdated)
                m_dialogs.progressUpdated(progress);
            return !progress.wasCanceled();
        };
        // One time serves both the import and the report file written after it.
        const QDateTime now = QDateTime::currentDateTime();
        const caseimport::ImportReport report = caseimport::importCases(
            *source, *m_state.BDCasos, caseimport::datedBackupFor(*m_state.BDCasos, paths), now,
            update);
        progress.hide();
        // An import stopped from the progress dialog comes back unwritten, and the message says no
        // case was added.
        if (!report.written) {
            MessageBox::information(m_dialogParent, title(),
                                    QStringLiteral("S'ha cancel·lat la importació: no s'ha afegit "
                                                   "cap cas."));
            return;
        }
        // From here on cases were added, so the handler runs even if writing the report fails.
        written = true;
        QString text = caseimport::summaryText(report);
        // An empty backup path is explained only on the server; elsewhere it adds nothing to the
        // text.
        if (!report.backup.isEmpty())
            text += QStringLiteral("\n\nCòpia de seguretat d'abans de la importació:\n%1")
                        .arg(QDir::toNativeSeparators(report.backup));
        else if (server)
            text += QStringLiteral("\n\n") + caseimport::noBackupOnServerText();
        // Failing to write the CSV report only turns the final message into a warning; the cases
        // stay imported.
        try {
            const QString file = caseimport::writeReportFile(report, paths.exportFolder(), now);
            text += QStringLiteral("\n\nInforme:\n%1").arg(QDir::toNativeSeparators(file));
            MessageBox::information(m_dialogParent, title(), text);
        } catch (const caseimport::ImportError &error) {
            MessageBox::warning(m_dialogParent, title(),
                                text + QStringLiteral("\n\n") + error.message()
                                    + QStringLiteral(" Els casos s'han importat igualment."));
        }
    } catch (const caseimport::SourceError &error) {
        // A failure of the report file is caught inside, so these catches are reached only before
        // anything was written.
        MessageBox::warning(m_dialogParent, title(), error.message());
    } catch (const caseimport::ImportError &error) {
        MessageBox::warning(m_dialogParent, title(), error.message());
    } catch (const db::DbError &error) {
        showEngineError(m_dialogParent, title(),
                        QStringLiteral("No s'han pogut importar els casos. No s'ha importat res."),
                        error);
    }
    // Outside the try, so it runs after every message has closed, and only when cases were
    // written.
    if (written && m_casesAdded)
        m_casesAdded();
}

} // namespace tavex
