#pragma once

#include <QString>

namespace tavex {

// A lock that one holder at a time has, for as long as it keeps this object:
// a file held with the system's own lock (flock, LockFileEx), which the
// system lets go when the process ends however it ends, a kill included,
// so that a dead holder never leaves the lock taken. Two holders in one
// process exclude each other as two processes do. The file goes when the
// lock is let go; a holder that finds it gone takes a new one.
class LockFile {
public:
    explicit LockFile(const QString &path);
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    enum class Outcome { Held, Taken, Failed };
    // Takes the lock without waiting: Taken while another holder has it;
    // Failed with the system's text (Catalan) in `error`.
    Outcome take(QString *error);
    // Lets the lock go (also done on destruction).
    void release();

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace tavex
