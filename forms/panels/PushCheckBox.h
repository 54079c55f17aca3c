#pragma once

#include <QPushButton>

namespace tavex {

// A check box drawn as a push button that stays down while ticked. A press
// of the left mouse button is announced before the button handles it, so
// that an exclusive group can clear its other boxes first; the click that
// follows toggles this box as usual. The space bar toggles without it.
class PushCheckBox : public QPushButton {
    Q_OBJECT
public:
    explicit PushCheckBox(const QString &caption, QWidget *parent = nullptr);

signals:
    void leftPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace tavex
