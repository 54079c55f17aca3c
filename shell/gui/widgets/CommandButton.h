#pragma once

#include <QPushButton>

namespace tavex {

// A command button of the program's look: a flat green face (RGB 0, 255, 0)
// with the caption in Arial. With the focus on it, Return and Enter press it
// as Space does.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(const QString &caption, QWidget *parent = nullptr);

    // The key that presses this command from anywhere in its window, as
    // users read it ("Ctrl+S"): told in its tooltip and to assistive
    // technology.
    void setShortcutText(const QString &keys);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tavex
