#pragma once

#include "app/Mode.h"
#include "base/gui/widgets/NoticeLabel.h"

#include <QObject>
#include <array>

class QTimer;
class QWidget;

namespace tavex {

class CommandButton;
class DesignBinding;

// The column of command buttons C1(0..10) on the left of the main window,
// and the short notice above them. Which commands show is the mode's.
class CommandColumn : public QObject {
    Q_OBJECT
public:
    static constexpr int NoticeMs = 5000;

    // Binds the eleven buttons, then the notice.
    CommandColumn(QWidget &window, DesignBinding &design);

    CommandButton *button(int command) const { return m_buttons.at(command); }
    // Shows the commands of the set and hides every other one.
    void showOnly(ControlSet commands);
    // Presses the command when it is showing and enabled.
    void pressIfOffered(int command);

    // A short notice in the column, above the commands, where it covers
    // nothing; it goes by itself after NoticeMs. A screen reader speaks it
    // as it appears. Every Announcement is shown here.
    void showNotice(const QString &text, int afterMs = NoticeLabel::AppearAfterMs);
    NoticeLabel *notice() const { return m_notice; }

signals:
    void pressed(int command);

private:
    void buildNotice(QWidget &window, DesignBinding &design);

    std::array<CommandButton *, mainwindow::CommandCount> m_buttons{};
    NoticeLabel *m_notice = nullptr;
    QTimer *m_noticeTimer = nullptr;
};

} // namespace tavex
