#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace tavex {

// A caption of a panel: an Arial label in one colour, regular or bold.
QLabel *makeCaption(const QString &text, const QColor &colour, bool bold, Qt::Alignment alignment,
                    QWidget *parent);
// Gives `label` (made elsewhere, a caption of its own kind) the same look.
void styleCaption(QLabel *label, const QColor &colour, bool bold, Qt::Alignment alignment);

} // namespace tavex
