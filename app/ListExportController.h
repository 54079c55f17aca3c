#pragma once

#include "reports/CaseExport.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QProgressDialog;
class QWidget;

namespace tavex {

struct Session;

// "Exporta la llista…" of the case list: asks where and how (the standard
// save dialog: XLSX, CSV for statistics programs or CSV for spreadsheets,
// named or pseudonymised), exports the cases the list shows with a progress
// dialog that can be cancelled, and says how it went. Nothing half-written
// is ever left behind.
class ListExportController {
public:
    struct Target {
        QString path;
        reports::ExportFormat format = reports::ExportFormat::Xlsx;
        bool pseudonyms = false;
    };

    // What the user is asked, replaceable so that tests can answer.
    struct Dialogs {
        // The save dialog; empty when the user cancels it.
        std::function<std::optional<Target>(QWidget *parent, const QString &suggested)> askTarget;
        // Called with the progress dialog after each of its updates.
        std::function<void(QProgressDialog &)> progressUpdated;
    };

    // More cases than this get a progress dialog.
    static constexpr qint64 ProgressFrom = 300;

    ListExportController(Session &state, QWidget *dialogParent);

    Dialogs &dialogs() { return m_dialogs; }

    // Exports the cases `references` (the list's order).
    void exportList(const std::vector<qint64> &references);

    // The filters of the save dialog, each saying what its file is for, in
    // order: XLSX named, XLSX pseudonymised, CSV for statistics programs
    // named and pseudonymised, CSV for spreadsheets named and pseudonymised.
    static QStringList fileFilters();
    // The target a file name and a chosen filter stand for: the filter gives
    // named or pseudonymised; the name's own ".xlsx" the format, its ".csv"
    // the filter's kind of CSV (statistics under an XLSX filter), else the
    // filter gives the format, whose suffix is then added.
    static Target targetFor(const QString &path, int filter);

private:
    Session &m_state;
    QWidget *m_dialogParent;
    Dialogs m_dialogs;
};

} // namespace tavex
