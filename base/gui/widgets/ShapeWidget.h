#pragma once

#include <QColor>
#include <QWidget>

namespace tavex {

// A drawn shape: a rectangle or a rounded rectangle, optionally filled and
// outlined. It takes no mouse input, so whatever lies on it gets the clicks.
// It is decoration: assistive technology is told it is not showing, so
// that a review of the screen reads the captions and controls lying on it
// and not the shape under them.
class ShapeWidget : public QWidget {
    Q_OBJECT
public:
    enum Form { Rectangle, RoundedRectangle };

    explicit ShapeWidget(Form form, QWidget *parent = nullptr);
    // A transparent rectangle outlined in `border`: the frames of the panels.
    static ShapeWidget *frame(const QColor &border, QWidget *parent);

    Form form() const { return m_form; }
    // An invalid colour leaves the inside transparent.
    void setFillColour(const QColor &colour);
    QColor fillColour() const { return m_fill; }
    void setBorderColour(const QColor &colour);
    QColor borderColour() const { return m_border; }
    void setBorderVisible(bool visible);
    bool borderVisible() const { return m_borderVisible; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Form m_form;
    QColor m_fill;
    QColor m_border = Qt::black;
    bool m_borderVisible = true;
};

} // namespace tavex
