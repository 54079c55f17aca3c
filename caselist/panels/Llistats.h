#pragma once

#include "caselist/CaseList.h"
#include "shell/gui/Panel.h"

class QTreeView;

namespace tavex {

// The case list panel: every stored case, from which one is opened. The list
// view LV1 shows the rows of a CaseList; this class only wires its events.
class Llistats : public Panel {
    Q_OBJECT
public:
    Llistats(QWidget &host, PubSub &shared);
    ~Llistats() override;

    QTreeView *LV1() const { return m_list; }
    caselist::CaseList &cases() { return m_cases; }
    // "Alfa" or "Num".
    const QString &ordreLlista() const { return m_cases.ordreLlista(); }

    // ColumnClick: whichever column, the other order.
    void headerClicked(int column);
    // DblClick: opens the selected row's case for editing; nothing without a selection.
    void openSelected();

signals:
    // A case was opened from the list: it is now CasActual, for editing.
    void caseChosen();

protected:
    void activate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setColumnWidths();

    caselist::CaseList m_cases;
    QTreeView *m_list = nullptr;
};

} // namespace tavex
