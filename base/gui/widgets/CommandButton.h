#pragma once

#include <QPushButton>

namespace tavex {

// A command button of the program's look: a flat green face (RGB 0, 255, 0)
// with the caption in Arial. With the focus on it, Space presses it, and so
// do Return and Enter (see ReturnPressesButtons.h).
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(const QString &caption, QWidget *parent = nullptr);

    // The key that presses this command from anywhere in its window, as
    // users read it ("Ctrl+S"): told in its tooltip and to assistive
    // technology.
    void setShortcutText(const QString &keys);
};

} // namespace tavex
