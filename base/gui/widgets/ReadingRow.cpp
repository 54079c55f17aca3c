#include "base/gui/widgets/ReadingRow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace tavex {
namespace {

// A row as assistive technology sees it: a text named by the whole row,
// the label of the figures beside it.
class AccessibleReadingRow : public QAccessibleWidget {
public:
    explicit AccessibleReadingRow(ReadingRow *row) : QAccessibleWidget(row, QAccessible::StaticText)
    {
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        if (match & QAccessible::Labelled)
            for (QWidget *cell : static_cast<ReadingRow *>(widget())->cells())
                if (QAccessibleInterface *figure = QAccessible::queryAccessibleInterface(cell))
                    found.append({figure, QAccessible::Labelled});
        return found;
    }
};

QAccessibleInterface *readingRowInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("tavex::ReadingRow") && object && object->isWidgetType())
        return new AccessibleReadingRow(static_cast<ReadingRow *>(object));
    return nullptr;
}

} // namespace

ReadingRow::ReadingRow(const QString &caption, QWidget *parent) : QLabel(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(readingRowInterface);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // The text is set here, once the row is a row: a text change may ask
    // for its interface, which is made once.
    setText(caption);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(caption);
}

void ReadingRow::setCells(const QList<QWidget *> &cells)
{
    m_cells.clear();
    for (QWidget *cell : cells)
        m_cells << cell;
}

QList<QWidget *> ReadingRow::cells() const
{
    QList<QWidget *> alive;
    for (const QPointer<QWidget> &cell : m_cells)
        if (cell)
            alive << cell;
    return alive;
}

void ReadingRow::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace tavex
