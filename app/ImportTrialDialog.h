#pragma once

#include "caseimport/CaseImport.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace tavex {

// What a trial import found, before anything is written: the summary and
// one line per case the report names. "Importa" accepts and "Cancel·la"
// rejects; with nothing to add there is only "D'acord", which rejects.
class ImportTrialDialog : public QDialog {
    Q_OBJECT
public:
    ImportTrialDialog(const caseimport::ImportReport &trial, QWidget *parent);

    QLabel *summary() const { return m_summary; }
    // Fila, Referència, Inicials, Resultat, Valors dubtosos, Valors
    // canviats; read-only.
    QTableWidget *lines() const { return m_lines; }
    // Null when there is nothing to add.
    QPushButton *importButton() const { return m_import; }
    // "Cancel·la", or "D'acord" when there is nothing to add.
    QPushButton *closeButton() const { return m_close; }

private:
    QLabel *m_summary;
    QTableWidget *m_lines;
    QPushButton *m_import = nullptr;
    QPushButton *m_close;
};

} // namespace tavex
