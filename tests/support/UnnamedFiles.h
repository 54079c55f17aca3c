#pragma once

// Whether a file being written has no name until it is whole, as Linux's
// file systems allow (O_TMPFILE). Windows has no such files: there it is
// written under a temporary name beside its target ("<name>.tmp-<pid>-…").
#ifdef _WIN32
inline constexpr bool UnnamedFilesHere = false;
#else
inline constexpr bool UnnamedFilesHere = true;
#endif
