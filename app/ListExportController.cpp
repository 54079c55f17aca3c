/*
 * Runs the case list's export. exportList asks the Dialogs' askTarget (by default the save dialog,
 * whose chosen filter and file name targetFor turns into a path, format and pseudonym flag) and
 * hands the cases, options and a progress callback to reports::exportCases. The callback records
 * how many cases are done. Above ProgressFrom cases it also drives a window-modal progress dialog
 * whose Cancel stops the export. An export error, a database error, a cancel and a success each
 * end in one message, shown after the progress dialog is closed.
 */
#include "app/ListExportController.h"

#include "base/database/DbError.h"
#include "base/datafolder/Session.h"
#include "base/gui/EngineError.h"
#include "base/gui/MessageBox.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>

namespace tavex {
namespace {

QString title()
{
    return QStringLiteral("Exporta la llista");
}

std::optional<ListExportController::Target> askWithFileDialog(QWidget *parent,
                                                              const QString &suggested)
{
    const QStringList filters = ListExportController::fileFilters();
    // The first filter is preselected; getSaveFileName writes the filter the user picked back into
    // `chosen`.
    QString chosen = filters.front();
    const QString path =
        QFileDialog::getSaveFileName(parent, title(), suggested, filters.join(";;"), &chosen);
    if (path.isEmpty())
        return std::nullopt;
    // indexOf turns the picked filter's text back into its position in fileFilters(), the number
    // targetFor reads.
    return ListExportController::targetFor(path, int(filters.indexOf(chosen)));
}

} // namespace

ListExportController::ListExportController(Session &state, QWidget *dialogParent)
    : m_state(state), m_dialogParent(dialogParent)
{
    // The default answer; tests may replace it through dialogs() before calling exportList.
    m_dialogs.askTarget = askWithFileDialog;
}

QStringList ListExportController::fileFilters()
{
    return {QStringLiteral("Llibre de càlcul XLSX, amb noms (*.xlsx)"),
            QStringLiteral("Llibre de càlcul XLSX, amb pseudònims i sense noms (*.xlsx)"),
            QStringLiteral("CSV per a programes d'estadística, amb noms (*.csv)"),
            QStringLiteral("CSV per a programes d'estadística, amb pseudònims i sense noms "
                           "(*.csv)"),
            QStringLiteral("CSV per a fulls de càlcul, amb noms (*.csv)"),
            QStringLiteral("CSV per a fulls de càlcul, amb pseudònims i sense noms (*.csv)")};
}

ListExportController::Target ListExportController::targetFor(const QString &path, int filter)
{
    using reports::ExportFormat;
    // Filters come in pairs: 0–1 XLSX, 2–3 CSV for statistics, 4–5 CSV for spreadsheets, and every
    // odd index is pseudonymised; filter 5 gives SpreadsheetCsv with pseudonyms.
    const ExportFormat chosen = filter >= 4   ? ExportFormat::SpreadsheetCsv
                                : filter >= 2 ? ExportFormat::Csv
                                              : ExportFormat::Xlsx;
    Target target;
    target.path = path;
    target.pseudonyms = filter % 2 == 1;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xlsx") {
        target.format = ExportFormat::Xlsx;
    } else if (suffix == u"csv") {
        // A ".csv" name under an XLSX filter becomes statistics CSV: "a.csv" with filter 1 gives
        // Csv with pseudonyms.
        target.format = chosen == ExportFormat::Xlsx ? ExportFormat::Csv : chosen;
    } else {
        // Any other suffix, or none, stays and the format's suffix is appended: "casos" with
        // filter 4 becomes "casos.csv".
        target.format = chosen;
        target.path +=
            chosen == ExportFormat::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    }
    return target;
}

void ListExportController::exportList(const std::vector<qint64> &references)
{
    // Without both databases open there is nothing to read from, so nothing is asked.
    if (!m_state.BDCasos || !m_state.BDBarems)
        return;
    // A missing export folder falls back to the home folder for the suggested name.
    const QString folder = QDir(m_state.paths.exportFolder()).exists()
                               ? m_state.paths.exportFolder()
                               : QDir::homePath();
    const QString suggested =
        folder + QStringLiteral("/casos-%1.xlsx").arg(QDate::currentDate().toString("yyyyMMdd"));
    const std::optional<Target> target = m_dialogs.askTarget(m_dialogParent, suggested);
    if (!target)
        return;

    reports::CaseExportOptions options;
    options.format = target->format;
    options.pseudonyms = target->pseudonyms;
    options.references = references;
    options.normsSource = m_state.paths.normsDatabase();

    std::unique_ptr<QProgressDialog> progress;
    // 300 cases run without a dialog; 301 get one.
    if (qint64(references.size()) > ProgressFrom) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("S'estan exportant els casos…"),
                                                     QStringLiteral("Cancel·la"), 0,
                                                     int(references.size()), m_dialogParent);
        progress->setWindowTitle(title());
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        // With these off, reaching the maximum neither hides nor resets the dialog; only
        // progress.reset() closes it.
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        progress->show();
    }
    qint64 exported = 0;
    // Returning false asks exportCases to stop, which never happens without a dialog; `exported`
    // keeps the last done count for the success message.
    const auto update = [&](qint64 done, qint64 total) {
        exported = done;
        if (!progress)
            return true;
        progress->setMaximum(int(total));
        progress->setValue(int(done)); // modal: lets the Cancel button be pressed
        if (m_dialogs.progressUpdated)
            m_dialogs.progressUpdated(*progress);
        return !progress->wasCanceled();
    };

    reports::ExportResult result = reports::ExportResult::Cancelled;
    try {
        result = reports::exportCases(*m_state.BDCasos, *m_state.BDBarems, target->path, options,
                                      update);
    } catch (const reports::ExportError &error) {
        // The modal progress dialog goes before the warning shows.
        progress.reset();
        MessageBox::warning(m_dialogParent, title(),
                            error.message() + QStringLiteral("\n\nNo s'ha escrit cap fitxer."));
        return;
    } catch (const db::DbError &error) {
        progress.reset();
        showEngineError(
            m_dialogParent, title(),
            QStringLiteral("No s'han pogut llegir els casos; no s'ha escrit cap fitxer."), error);
        return;
    }
    progress.reset();
    if (result == reports::ExportResult::Cancelled) {
        MessageBox::information(m_dialogParent, title(),
                                QStringLiteral("S'ha cancel·lat l'exportació: no s'ha escrit cap "
                                               "fitxer."));
        return;
    }
    // The count is what the callback last reported, not the number of references asked for.
    const qint64 count = exported;
    // Catalan singular and plural: 1 gives "S'ha exportat 1 cas", 3 gives "S'han exportat 3
    // casos", plus " amb pseudònims" when pseudonymised.
    MessageBox::information(
        m_dialogParent, title(),
        QStringLiteral("S'ha%1 exportat %2 %3%4 a:\n%5")
            .arg(count == 1 ? QString() : QStringLiteral("n"))
            .arg(count)
            .arg(count == 1 ? QStringLiteral("cas") : QStringLiteral("casos"))
            .arg(target->pseudonyms ? QStringLiteral(" amb pseudònims") : QString())
            .arg(QDir::toNativeSeparators(target->path)));
}

} // namespace tavex
