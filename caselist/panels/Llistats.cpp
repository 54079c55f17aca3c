#include "caselist/panels/Llistats.h"

#include "base/database/DbError.h"
#include "base/datafolder/Session.h"
#include "base/gui/EngineError.h"
#include "base/gui/MessageBox.h"
#include "base/gui/widgets/NoticeLabel.h"
#include "base/gui/widgets/PlainKey.h"

#include <QAccessible>
#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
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
    // header click runs the query of that order. Tab leaves it, as any control.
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
    header->setSortIndicatorShown(true);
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

    buildOrderCommands();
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

void Llistats::buildOrderCommands()
{
    // The header takes no focus: the same orders from the keyboard, on the list.
    m_orderMenu = new QMenu(QStringLiteral("Ordena la llista"), this);
    m_orderMenu->setAccessibleName(m_orderMenu->title());
    for (int c = 0; c < int(m_orderActions.size()); ++c) {
        auto *action = new QAction(this);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + c)));
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, [this, c] { headerClicked(c); });
        m_list->addAction(action);
        m_orderMenu->addAction(action);
        m_orderActions[size_t(c)] = action;
    }
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { openOrderMenu(m_list->viewport()->mapToGlobal(at)); });

    // Under the list, left of the commands; white on the panel's green.
    m_orderNotice = new NoticeLabel(this);
    QPalette palette = m_orderNotice->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_orderNotice->setPalette(palette);
    m_orderNotice->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    design().bind(m_orderNotice, QStringLiteral("AvisOrdre"), Margin,
                  DesignHeight - Margin - ButtonHeight,
                  DesignWidth - 3 * Margin - 2 * (Margin + ButtonWidth), ButtonHeight);
    showOrder();
}

void Llistats::showOrder()
{
    const caselist::ListOrder &order = m_cases.order();
    m_list->horizontalHeader()->setSortIndicator(
        order.column, order.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_list->setAccessibleDescription(caselist::orderDescription(order));
    const int columns = m_cases.model().columnCount();
    for (int c = 0; c < int(m_orderActions.size()); ++c) {
        QAction *action = m_orderActions[size_t(c)];
        // What choosing it does: on the list's own column, the other way.
        QString text = QStringLiteral("Ordena per %1").arg(caselist::CaseListModel::headerText(c));
        if (c == order.column)
            text += order.descending ? QStringLiteral(", en ordre ascendent")
                                     : QStringLiteral(", en ordre descendent");
        action->setText(text);
        action->setVisible(c < columns);
    }
}

void Llistats::openOrderMenu(const QPoint &at)
{
    m_orderMenu->popup(at);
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
    showOrder();
    m_orderNotice->withdraw();
    show();
    m_list->scrollToTop();
    m_list->setFocus();
}

void Llistats::reload()
{
    activate();
}

void Llistats::headerClicked(int column)
{
    const caselist::ListOrder before = m_cases.order();
    try {
        m_cases.orderBy(column);
    } catch (const db::DbError &error) {
        showEngineError(window(), formName(),
                        QStringLiteral("No s'ha pogut ordenar la llista de casos."), error);
    }
    // The header moved its indicator on the click by itself: put it back to
    // the order the list is in.
    showOrder();
    if (m_cases.order() != before)
        m_orderNotice->announce(caselist::orderDescription(m_cases.order()) + u'.');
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
    // The window scales its fonts with its size: rows follow the list's
    // font, or a larger one would be cut off at the bottom.
    if (watched == m_list && event->type() == QEvent::FontChange)
        m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    if (watched == m_list && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(this, &Llistats::announceCurrentRow, Qt::QueuedConnection);
    // Return, Enter and Space open a case too, for whoever works without a
    // mouse: the selected one, else the one with the focus frame, which the
    // list gives to its first row, unselected, when it takes the focus.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        const int key = press->key();
        // The menu of orders, beside the row with the focus frame.
        if ((key == Qt::Key_Menu && isPlainKey(press))
            || (key == Qt::Key_F10 && press->modifiers() == Qt::ShiftModifier)) {
            const QRect cell = m_list->visualRect(m_list->currentIndex());
            openOrderMenu(
                m_list->viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0)));
            return true;
        }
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
