#pragma once

namespace tavex::jet {

// Catches what a library writes to the standard error stream while one of
// these lives: the stream (descriptor 2) goes to a private temporary file,
// and back to where it went before when the capture ends, also when an
// exception ends it. What was written is dropped, never shown: the library
// speaks English to a developer, and its complaints are told to the user by
// whoever reads heard().
//
// The stream is the process's own: the caller serialises captures (JetFile
// holds libmdb's lock), and keeps them short, since what another thread
// writes meanwhile is caught too. A capture inside another adds nothing.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // Whether anything was written to the stream since the outermost
    // capture began.
    bool heard() const;

private:
    bool m_outermost = false;
    int m_saved = -1; // where the stream went before; -1 when it was closed
};

} // namespace tavex::jet
