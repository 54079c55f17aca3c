/*
 * Shows the trial import's report in a read-only dialog. The summary is selectable plain text, and
 * a table holds one row per report line. The buttons depend on whether the trial found anything to
 * add. The dialog's result is all the caller reads: only Importa accepts, and it exists only when
 * toImport is above zero. The size follows the parent's window within fixed bounds.
 */
#include "app/ImportTrialDialog.h"

#include "caseimport/RowChecks.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tavex {

ImportTrialDialog::ImportTrialDialog(const caseimport::ImportReport &trial, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Importa casos"));
    auto *layout = new QVBoxLayout(this);

    m_summary = new QLabel(caseimport::summaryText(trial), this);
    // Plain text, so markup characters in a name within the summary are shown as written.
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_summary);

    const QStringList headers{QStringLiteral("Fila"),
                              QStringLiteral("Referència"),
                              QStringLiteral("Inicials"),
                              QStringLiteral("Resultat"),
                              QStringLiteral("Valors dubtosos"),
                              QStringLiteral("Valors canviats")};
    // The row count is fixed from the report up front; each cell then gets its own item, owned by
    // the table.
    m_lines = new QTableWidget(int(trial.lines.size()), int(headers.size()), this);
    m_lines->setAccessibleName(QStringLiteral("Casos de l'informe"));
    m_lines->setHorizontalHeaderLabels(headers);
    m_lines->verticalHeader()->hide();
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lines->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < int(trial.lines.size()); ++r) {
        const caseimport::ReportLine &line = trial.lines[size_t(r)];
        // A case's doubts and changes are each joined with "; " into one cell; an empty list gives
        // an empty cell.
        const QStringList cells{QString::number(line.row),
                                caseimport::storedValueText(line.reference),
                                caseimport::storedValueText(line.name),
                                caseimport::outcomeText(line),
                                line.doubts.join(QStringLiteral("; ")),
                                line.changes.join(QStringLiteral("; "))};
        for (int c = 0; c < int(cells.size()); ++c)
            m_lines->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_lines->resizeColumnsToContents();
    // With no lines the table is hidden, leaving the summary and the buttons.
    m_lines->setHidden(trial.lines.empty());
    layout->addWidget(m_lines, 1);

    auto *buttons = new QDialogButtonBox(this);
    // Importa is the default only when present, so Enter accepts; otherwise Enter closes through
    // D'acord, which rejects.
    if (trial.counts.toImport > 0) {
        m_import = buttons->addButton(QStringLiteral("Importa"), QDialogButtonBox::AcceptRole);
        m_close = buttons->addButton(QStringLiteral("Cancel·la"), QDialogButtonBox::RejectRole);
        m_import->setDefault(true);
    } else {
        m_close = buttons->addButton(QStringLiteral("D'acord"), QDialogButtonBox::RejectRole);
        m_close->setDefault(true);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Wide enough for the doubts column beside a long name, within the window.
    const QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    // For example, a 1000×800 window gives 900×560, and a 600-wide window's 540 is raised to 760.
    // Widths above 1333 are capped at 1200, and without a parent the dialog is 760×480.
    const int room = window ? window->width() * 9 / 10 : 760;
    resize(std::clamp(room, 760, 1200), window ? std::max(480, window->height() * 7 / 10) : 480);
}

} // namespace tavex
