#pragma once

#include <QLineEdit>

namespace tavex {

// A box for the minutes per week of one support resource: typing keeps it to
// an empty text or one to three digits; a key that would not is refused with
// its sign. Control characters (backspace, the
// clipboard shortcuts) pass, and pasted text is taken as it comes.
class ResourceBox : public QLineEdit {
    Q_OBJECT
public:
    explicit ResourceBox(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tavex
