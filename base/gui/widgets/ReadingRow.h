#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>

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

    // The figures of its row: assistive technology is told the row labels
    // them, so that a screen reader does not read the row again among the
    // panel's loose texts on entering it.
    void setCells(const QList<QWidget *> &cells);
    QList<QWidget *> cells() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPointer<QWidget>> m_cells;
};

} // namespace tavex
