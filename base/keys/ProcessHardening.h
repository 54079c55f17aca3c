#pragma once

#include <QByteArray>
#include <QString>

namespace tavex {

// What careful password programs do with the keys they read: a process that
// holds a case database key leaves no core file and lets no other process of
// the same user read its memory (no ptrace, no /proc/<pid>/mem), and every
// copy of a key it controls is overwritten once used.

// Makes this process non-dumpable and sets its core-file limit to 0 (on
// Windows: no crash report, whose dump would hold the memory). Call
// first thing in main() of every program that reads a key; not in library
// code, so that test programs stay debuggable. When the system refuses, says
// so on the error output (the program goes on) and returns false.
bool hardenProcess();

// Overwrites the characters of `secret` when no other string shares them,
// then empties it; the zeroed buffer goes with the string. A shared or
// static text belongs to someone else too and is only let go of. Keys are
// wiped this way as soon as they have been used.
void wipeSecret(QString &secret);
void wipeSecret(QByteArray &secret);

} // namespace tavex
