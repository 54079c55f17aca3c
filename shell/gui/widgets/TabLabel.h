#pragma once

#include <QColor>
#include <QLabel>

namespace tavex {

// The caption of one tab of the main window: centred bold text on a
// transparent background, lying on the tab's face. It reports clicks and
// every mouse move over it; a disabled label reports neither.
class TabLabel : public QLabel {
    Q_OBJECT
public:
    explicit TabLabel(const QString &caption, QWidget *parent = nullptr);

    void setTextColour(const QColor &colour);
    QColor textColour() const { return m_textColour; }

signals:
    void clicked();
    void hovered();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QColor m_textColour = Qt::black;
    bool m_pressed = false;
};

} // namespace tavex
