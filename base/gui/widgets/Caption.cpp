#include "base/gui/widgets/Caption.h"

#include <QLabel>

namespace tavex {

QLabel *makeCaption(const QString &text, const QColor &colour, bool bold, Qt::Alignment alignment,
                    QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    styleCaption(label, colour, bold, alignment);
    return label;
}

void styleCaption(QLabel *label, const QColor &colour, bool bold, Qt::Alignment alignment)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(alignment);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

} // namespace tavex
