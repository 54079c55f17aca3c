#pragma once

#include <QString>

namespace tavex {

class Aplicacio;

// `tavex --check`: one start and one normal end without a person, so that
// whoever installs the program can see that it starts for a user. Every
// message box is written to the error output instead of being shown (a
// question is answered "No"); once the main window has reached its start
// state, its visible commands are written out and the window is closed as
// the user would close it.
class StartCheck {
public:
    StartCheck();
    ~StartCheck();
    StartCheck(const StartCheck &) = delete;
    StartCheck &operator=(const StartCheck &) = delete;

    // Call once the main window has been shown.
    void closeAtStartState(Aplicacio &aplicacio);
    // The program's exit status: `loopStatus` (the event loop's), or 1 when a
    // message box was asked for or the start state was not reached.
    int exitStatus(int loopStatus) const;

    static constexpr int StartStateTimeoutMs = 20000;

private:
    int m_boxes = 0;
    bool m_reached = false;
};

} // namespace tavex
