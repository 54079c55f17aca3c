#include "caselist/panels/Llistats.h"

#include "base/database/DbError.h"
#include "base/datafolder/Session.h"
#include "base/gui/EngineError.h"
#include "base/gui/MessageBox.h"
#include "base/gui/widgets/PlainKey.h"

#include <QAccessible>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace tavex {
namespace {

const QColor Background(0, 64, 0); // dark green
constexpr double Margin = 120;     // twips around LV1
constexpr double ButtonWidth = 2400, ButtonHeight = 420;

QString emptyTableText()
{
    return QStringLiteral("No hi cap registre a la base de dades.");
}
QString cancelledTitle()
{
    return QStringLiteral("Procés cancel·lat");
}

} // namespace

Llistats::Llistats(QWidget &host, Session &shared)
    : Panel(host, shared, QStringLiteral("Llistats")), m_cases(shared)
{
    setBackgroundColour(Background);

    // A report view over the plain rows; the view never sorts by itself: a
    // header click runs the other query. Tab leaves it, as any control.
    m_list = new QTableView(this);
    m_list->setAccessibleName(QStringLiteral("Llista de casos"));
    m_list->setModel(&m_cases.model());
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->setCornerButtonEnabled(false);
    m_list->setTabKeyNavigation(false);
    m_list->setSortingEnabled(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView *header = m_list->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    design().bind(m_list, QStringLiteral("LV1"), Margin, Margin, DesignWidth - 2 * Margin,
                  DesignHeight - 3 * Margin - ButtonHeight);

    m_export = new QPushButton(QStringLiteral("Exporta la llista…"), this);
    design().bind(m_export, QStringLiteral("CommandExporta"), DesignWidth - Margin - ButtonWidth,
                  DesignHeight - Margin - ButtonHeight, ButtonWidth, ButtonHeight);
    connect(m_export, &QPushButton::clicked, this,
            [this] { emit exportRequested(m_cases.model().references()); });
    // Left of the export, after it in the tab order.
    m_import = new QPushButton(QStringLiteral("Importa casos…"), this);
    m_import->setAccessibleName(m_import->text());
    design().bind(m_import, QStringLiteral("CommandImporta"),
                  DesignWidth - 2 * (Margin + ButtonWidth), DesignHeight - Margin - ButtonHeight,
                  ButtonWidth, ButtonHeight);
    connect(m_import, &QPushButton::clicked, this, [this] { emit importRequested(); });

    connect(header, &QHeaderView::sectionClicked, this, &Llistats::headerClicked);
    // Only a double-click on a row: one on empty space opens nothing.
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { openSelected(); });
    m_list->installEventFilter(this);
}

// The view goes before the rows it shows.
Llistats::~Llistats()
{
    delete m_list;
}

void Llistats::setColumnWidths()
{
    const auto set = [this](const auto &widths) {
        for (std::size_t c = 0; c < widths.size(); ++c)
            m_list->setColumnWidth(int(c), widths[c]);
    };
    if (m_cases.model().columnCount() == caselist::CaseListModel::ServerColumnCount)
        set(caselist::CaseListModel::serverColumnWidths(m_list->width()));
    else
        set(caselist::CaseListModel::columnWidths(m_list->width()));
}

void Llistats::activate()
{
    setColumnWidths();
    caselist::CaseList::Rebuilt outcome;
    try {
        outcome = m_cases.rebuild();
    } catch (const db::DbError &error) {
        hide();
        showEngineError(window(), formName(),
                        QStringLiteral("No s'ha pogut llegir la llista de casos."), error);
        return;
    }
    if (outcome == caselist::CaseList::Rebuilt::EmptyTable) {
        hide();
        MessageBox::information(window(), cancelledTitle(), emptyTableText());
        hide();
        return;
    }
    // The server's list has a column more, known once it is read.
    setColumnWidths();
    show();
    m_list->scrollToTop();
    m_list->setFocus();
}

void Llistats::reload()
{
    activate();
}

void Llistats::headerClicked(int /*column*/)
{
    try {
        m_cases.switchOrder();
    } catch (const db::DbError &error) {
        showEngineError(window(), formName(),
                        QStringLiteral("No s'ha pogut ordenar la llista de casos."), error);
    }
    m_list->scrollToTop();
}

void Llistats::openSelected()
{
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        openRow(selected.first().row());
}

void Llistats::openRow(int row)
{
    // The main window opens it, and puts the list away once it is open.
    if (const std::optional<qint64> reference = m_cases.referenceAt(row))
        emit caseChosen(*reference);
}

void Llistats::announceCurrentRow()
{
    const QModelIndex current = m_list->currentIndex();
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(m_list);
    if (!m_list->hasFocus() || !current.isValid() || !table || !table->tableInterface())
        return;
    QAccessibleInterface *cell = table->tableInterface()->cellAt(current.row(), current.column());
    const int child = cell ? table->indexOfChild(cell) : -1;
    if (child < 0)
        return;
    QAccessibleEvent focus(m_list, QAccessible::Focus);
    focus.setChild(child);
    QAccessible::updateAccessibility(&focus);
}

bool Llistats::eventFilter(QObject *watched, QEvent *event)
{
    // After the view's own focus handling, which picks the first row when
    // none has the frame and then says the table.
    if (watched == m_list && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(this, &Llistats::announceCurrentRow, Qt::QueuedConnection);
    // Return, Enter and Space open a case too, for whoever works without a
    // mouse: the selected one, else the one with the focus frame, which the
    // list gives to its first row, unselected, when it takes the focus.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        const int key = press->key();
        if (isPlainKey(press)
            && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            const QModelIndex current = m_list->currentIndex();
            if (m_list->selectionModel()->hasSelection() || !current.isValid())
                openSelected();
            else
                openRow(current.row());
            return true;
        }
    }
    return Panel::eventFilter(watched, event);
}

} // namespace tavex
