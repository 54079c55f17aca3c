#pragma once

#include <QRegularExpression>
#include <QString>

namespace tavex {

// True when `pid` is this process or a running TAVEX program (whose
// executable names begin with "tavex"). A process of that number that cannot
// be told apart counts as ours.
bool tavexIsRunning(qint64 pid);

// Removes `folder`'s files whose whole name matches `names` and whose first
// captured group, a process number, is not that of a running TAVEX program:
// files of our own naming left by a program that was killed mid-write.
void removeLeftovers(const QString &folder, const QRegularExpression &names);

} // namespace tavex
