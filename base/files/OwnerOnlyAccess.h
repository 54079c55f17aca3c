#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>

namespace tavex {

// Windows' counterpart of the modes 0600 and 0700: the access list a file or
// folder of case data is made with. It lets in the current user, the system
// and the administrators only (as a user profile's own folders do) and takes
// nothing from the folder above, which may be shared.
class OwnerOnlyAccess {
public:
    enum class Kind { File, Folder };
    explicit OwnerOnlyAccess(Kind kind);
    ~OwnerOnlyAccess();
    OwnerOnlyAccess(const OwnerOnlyAccess &) = delete;
    OwnerOnlyAccess &operator=(const OwnerOnlyAccess &) = delete;

    // What CreateFileW and CreateDirectoryW take; null when the list could
    // not be made (the caller then makes nothing rather than a file open to
    // whoever the folder lets in).
    SECURITY_ATTRIBUTES *attributes();

private:
    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
    SECURITY_ATTRIBUTES m_attributes{};
};

} // namespace tavex

#endif
