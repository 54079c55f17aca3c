#pragma once

#include <QLabel>
#include <QTimer>

namespace tavex {

// A short notice of what a command did ("Cas desat: B01-1"), told to a
// screen reader too: assistive technology sees it as a notification, and a
// screen reader speaks a notification when it appears, not when the text of
// a label changes. So the label shows only while it has something to say,
// and every notice makes it appear anew, a moment after the command: a
// screen reader drops the appearance of anything but the focus in the
// burst of changes a command makes (a mode change hides and shows hundreds
// of controls, a closing question gives the window back), and it takes a
// moment to work through them.
class NoticeLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int AppearAfterMs = 500;

    explicit NoticeLabel(QWidget *parent = nullptr);

    // Shows `text` `afterMs` later, and has it spoken then.
    void announce(const QString &text, int afterMs = AppearAfterMs);
    // Empties the label and hides it.
    void withdraw();

private:
    QTimer m_appear;
};

} // namespace tavex
