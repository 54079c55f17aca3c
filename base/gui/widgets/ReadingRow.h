#pragma once

#include <QLabel>

namespace tavex {

// The caption heading one row of a table of separate controls (a type of
// the profile and its figures). Tab stops on it, a frame shows it has the
// focus, and a screen reader says the whole row, the text given with
// setRowText, where the eye reads the caption and the figures beside it.
class ReadingRow : public QLabel {
    Q_OBJECT
public:
    explicit ReadingRow(const QString &caption, QWidget *parent = nullptr);

    void setRowText(const QString &text) { setAccessibleName(text); }
    QString rowText() const { return accessibleName(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavex
