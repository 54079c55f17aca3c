#pragma once

#include <QString>

namespace tavex {

// What a failed system call means, in Catalan, for a message to the user:
// a lower-case phrase without a final full stop ("no hi ha prou espai al
// disc"). Every error number a file operation can meet has its own text;
// any other is named by its number.
QString systemErrorText(int code);

// The error number that means what the Windows error `code` (GetLastError())
// means, for the units that call Windows itself; EIO for one without.
int errnoFromWindowsError(unsigned long code);

// The whole sentence for a file that could not be written: a full disk is
// said plainly ("No hi ha prou espai al disc per escriure …"), any other
// cause after the file's name.
QString fileWriteFailureText(const QString &path, int code);

} // namespace tavex
