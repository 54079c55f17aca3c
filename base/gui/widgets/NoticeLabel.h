#pragma once

#include <QLabel>

namespace tavex {

// A short notice of what a command did ("Cas desat: B01-1"), told to a
// screen reader too: assistive technology sees it as a notification, and a
// screen reader speaks a notification when it appears, not when the text of
// a label changes. So the label shows only while it has something to say,
// and every notice makes it appear anew.
class NoticeLabel : public QLabel {
    Q_OBJECT
public:
    explicit NoticeLabel(QWidget *parent = nullptr);

    // Shows `text` and has it spoken.
    void announce(const QString &text);
    // Empties the label and hides it.
    void withdraw();
};

} // namespace tavex
