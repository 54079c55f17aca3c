#pragma once

#include "base/gui/Panel.h"
#include "caselist/CaseList.h"

#include <array>

class QAction;
class QMenu;
class QPushButton;
class QTableView;

namespace tavex {

class NoticeLabel;

// The case list panel: every stored case, from which one is opened. The list
// view LV1 shows the rows of a CaseList as a table (a screen reader reads it
// as one, row by row, each cell with its column); this class only wires its
// events.
class Llistats : public Panel {
    Q_OBJECT
public:
    Llistats(QWidget &host, Session &shared);
    ~Llistats() override;

    QTableView *LV1() const { return m_list; }
    // "Exporta la llista…": asks for the cases the list shows as a spreadsheet.
    QPushButton *exportButton() const { return m_export; }
    // "Importa casos…": asks for cases of another case database to add.
    QPushButton *importButton() const { return m_import; }
    caselist::CaseList &cases() { return m_cases; }
    const caselist::ListOrder &order() const { return m_cases.order(); }
    // The orders without the mouse: "Ordena per <column>" for each column,
    // on Ctrl+1 to Ctrl+6 while the list has the focus, and as a menu on
    // the list (the menu key, Shift+F10 or a right click).
    QMenu *orderMenu() const { return m_orderMenu; }
    QAction *orderAction(int column) const { return m_orderActions[size_t(column)]; }
    // Says each order the user chose, as the list's first order goes
    // unsaid: shown under the list and spoken.
    NoticeLabel *orderNotice() const { return m_orderNotice; }

    // ColumnClick: the list by that column, or the other way round when it
    // already is; the header's indicator shows it and a screen reader is told.
    void headerClicked(int column);
    // DblClick: opens the selected row's case for editing; nothing without a
    // selection. Return, Enter and Space open it too, or without a selection
    // the row with the focus frame.
    void openSelected();
    // Reads the cases again (after cases were added), keeping the list shown.
    void reload();

signals:
    // A case was chosen on the list, to be opened for editing.
    void caseChosen(qint64 reference);
    // "Exporta la llista…" was pressed: the cases of the list, in its order.
    void exportRequested(const std::vector<qint64> &references);
    // "Importa casos…" was pressed.
    void importRequested();

protected:
    void activate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setColumnWidths();
    void buildOrderCommands();
    // The header's indicator, the table's description and the commands'
    // texts after the order changed.
    void showOrder();
    void openOrderMenu(const QPoint &at);
    void openRow(int row);
    // Tells a screen reader the row with the focus frame, as moving to it
    // would: taking the focus, the view itself says only that it is a table.
    void announceCurrentRow();

    caselist::CaseList m_cases;
    QTableView *m_list = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_import = nullptr;
    QMenu *m_orderMenu = nullptr;
    std::array<QAction *, caselist::ListColumns::ServerCount> m_orderActions{};
    NoticeLabel *m_orderNotice = nullptr;
};

} // namespace tavex
