#pragma once

#include <QColor>
#include <QLabel>

namespace tavex {

// The caption of one tab of the main window: centred bold text on a
// transparent background, lying on the tab's face. It reports clicks and
// every mouse move over it; a disabled label reports neither. Assistive
// technology sees it as a page tab named by its caption, selected while its
// panel is the chosen one, which it can press like a click.
class TabLabel : public QLabel {
    Q_OBJECT
public:
    explicit TabLabel(const QString &caption, QWidget *parent = nullptr);

    void setTextColour(const QColor &colour);
    QColor textColour() const { return m_textColour; }

    // Whether this tab's panel is the chosen one. A change is announced to
    // assistive technology.
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }

    // What a click does, for those who press without a mouse: only an
    // enabled tab reacts.
    void press();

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
    bool m_chosen = false;
};

} // namespace tavex
