#pragma once

#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

namespace tavex {

class ImportTrialDialog;
struct Session;

// "Importa casos…" of the case list: asks for another case database (a Jet
// file or another member's, whose key is asked as at start), shows what a
// trial import found, and on "Importa" adds the cases in one transaction
// after a dated backup, with a progress dialog that can stop it (nothing is
// then added). The report is shown and written as a CSV file among the
// exports. Every failure is said in a message; the case database stays as
// it was.
class ImportController {
public:
    // What the user is asked, replaceable so that tests can answer.
    struct Dialogs {
        // The file to import from; empty when the user cancels.
        std::function<QString(QWidget *parent, const QString &folder)> askSource;
        // The trial's dialog, shown and waited for; true for "Importa".
        std::function<bool(ImportTrialDialog &)> confirm;
        // Called with the progress dialog after each of its updates.
        std::function<void(QProgressDialog &)> progressUpdated;
    };

    ImportController(Session &state, QWidget *dialogParent);

    Dialogs &dialogs() { return m_dialogs; }
    // Run once cases were added, to show them.
    void setCasesAdded(std::function<void()> handler) { m_casesAdded = std::move(handler); }

    void importCases();

    // The file dialog's filters, in order.
    static QStringList fileFilters();

private:
    Session &m_state;
    QWidget *m_dialogParent;
    Dialogs m_dialogs;
    std::function<void()> m_casesAdded;
    QString m_lastFolder; // where the last file was chosen
};

} // namespace tavex
