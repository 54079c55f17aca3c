#pragma once

#include <QPushButton>

namespace tavex {

// A command button of the program's look: a flat green face (RGB 0, 255, 0)
// with the caption in Arial.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(const QString &caption, QWidget *parent = nullptr);
};

} // namespace tavex
