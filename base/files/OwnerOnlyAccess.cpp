#include "base/files/OwnerOnlyAccess.h"

#ifdef Q_OS_WIN
#include <sddl.h>

#include <memory>
#include <string>

namespace tavex {
namespace {

// The current user's security identifier in its text form, or empty.
std::wstring currentUserSid()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::unique_ptr<char[]> buffer(new char[size ? size : 1]);
    std::wstring text;
    if (size && ::GetTokenInformation(token, TokenUser, buffer.get(), size, &size)) {
        wchar_t *sid = nullptr;
        if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.get())->User.Sid,
                                     &sid)) {
            text = sid;
            ::LocalFree(sid);
        }
    }
    ::CloseHandle(token);
    return text;
}

} // namespace

OwnerOnlyAccess::OwnerOnlyAccess(Kind kind)
{
    const std::wstring user = currentUserSid();
    if (user.empty())
        return;
    // P: protected, nothing inherited from above; a folder passes its list
    // on to what is made inside it (OICI). FA: full access; SY: the system;
    // BA: the administrators.
    const std::wstring flags = kind == Kind::Folder ? L"OICI" : L"";
    const std::wstring sddl = L"D:P(A;" + flags + L";FA;;;" + user + L")(A;" + flags
                              + L";FA;;;SY)(A;" + flags + L";FA;;;BA)";
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                &m_descriptor, nullptr)) {
        m_descriptor = nullptr;
        return;
    }
    m_attributes.nLength = sizeof m_attributes;
    m_attributes.lpSecurityDescriptor = m_descriptor;
    m_attributes.bInheritHandle = FALSE;
}

OwnerOnlyAccess::~OwnerOnlyAccess()
{
    if (m_descriptor)
        ::LocalFree(m_descriptor);
}

SECURITY_ATTRIBUTES *OwnerOnlyAccess::attributes()
{
    return m_descriptor ? &m_attributes : nullptr;
}

} // namespace tavex

#endif
