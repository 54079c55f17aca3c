#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

namespace tavex {

// A straight line between two points of its parent, drawn by a widget that
// covers just the line's bounding box and takes no mouse input.
class LineControl : public QWidget {
    Q_OBJECT
public:
    explicit LineControl(QWidget *parent = nullptr);

    // End points in the parent's pixels.
    void setEnds(const QPoint &from, const QPoint &to);
    QPoint from() const { return m_from; }
    QPoint to() const { return m_to; }

    void setColour(const QColor &colour);
    QColor colour() const { return m_colour; }
    void setLineWidth(int pixels);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_from;
    QPoint m_to;
    QColor m_colour = Qt::black;
    int m_width = 1;
};

} // namespace tavex
