#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace tavex {

// A caption of a panel: an Arial label in one colour, regular or bold.
// A caption beside one input is that input's label (QLabel::setBuddy), so
// that a screen reader takes it as the input's and does not read it again
// among the panel's loose texts.
QLabel *makeCaption(const QString &text, const QColor &colour, bool bold, Qt::Alignment alignment,
                    QWidget *parent);
// A caption over a group of inputs or a column ("GESTIÓ DEL CAS", "Ajuts",
// "Índex de predicció"): the same look, told to assistive technology as a
// heading, which a review reads where it lies but which is no loose text
// to read on entering the panel.
QLabel *makeHeading(const QString &text, const QColor &colour, bool bold, Qt::Alignment alignment,
                    QWidget *parent);
// Gives `label` (made elsewhere, a caption of its own kind) the same look.
void styleCaption(QLabel *label, const QColor &colour, bool bold, Qt::Alignment alignment);

} // namespace tavex
