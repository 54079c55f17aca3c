// Windows' own error numbers reach the user as the same Catalan reasons as
// the C library's: a full disk, a file in use, a taken name.

#include "base/text/SystemErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace tavex;

TEST(SystemErrorText, WindowsErrorsMeanWhatTheirErrorNumbersMean)
{
    // GetLastError() values from winerror.h, and what a user must read.
    const struct {
        unsigned long windows;
        int code;
    } cases[] = {
        {2, ENOENT},        // ERROR_FILE_NOT_FOUND
        {3, ENOENT},        // ERROR_PATH_NOT_FOUND
        {5, EACCES},        // ERROR_ACCESS_DENIED
        {17, EXDEV},        // ERROR_NOT_SAME_DEVICE
        {19, EROFS},        // ERROR_WRITE_PROTECT
        {32, EBUSY},        // ERROR_SHARING_VIOLATION: another program holds it
        {33, EAGAIN},       // ERROR_LOCK_VIOLATION
        {39, ENOSPC},       // ERROR_HANDLE_DISK_FULL
        {112, ENOSPC},      // ERROR_DISK_FULL
        {80, EEXIST},       // ERROR_FILE_EXISTS
        {183, EEXIST},      // ERROR_ALREADY_EXISTS: a move that may not replace
        {145, ENOTEMPTY},   // ERROR_DIR_NOT_EMPTY
        {206, ENAMETOOLONG} // ERROR_FILENAME_EXCED_RANGE
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(errnoFromWindowsError(c.windows), c.code);
    }
    EXPECT_EQ(systemErrorText(errnoFromWindowsError(112)),
              QStringLiteral("no hi ha prou espai al disc"));
    EXPECT_EQ(systemErrorText(errnoFromWindowsError(32)), QStringLiteral("el fitxer està en ús"));
    // An error without its own number still reads as a disk error, never
    // as "no error" (0 is ERROR_SUCCESS).
    EXPECT_EQ(errnoFromWindowsError(0), EIO);
    EXPECT_EQ(errnoFromWindowsError(31), EIO); // ERROR_GEN_FAILURE
}
