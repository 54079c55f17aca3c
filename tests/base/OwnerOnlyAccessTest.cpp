// Windows: what we make is made for its user only, as 0600 and 0700 are on
// Linux, whatever the folder above lets in.
#include "base/files/DurableFile.h"
#include "base/files/FileDescriptors.h"
#include "base/files/PrivateFiles.h"
#include "support/TempDir.h"

#include <QDir>
#include <aclapi.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <sddl.h>
#include <windows.h>

#include <set>
#include <string>

using namespace tavex;

namespace {

struct AccessList {
    bool read = false;
    std::set<std::wstring> allowed; // security identifiers, as text
};

AccessList accessListOf(const QString &path)
{
    AccessList list;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(reinterpret_cast<const wchar_t *>(path.utf16()), SE_FILE_OBJECT,
                                DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                &descriptor)
            != ERROR_SUCCESS
        || !dacl)
        return list;
    list.read = true;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void *ace = nullptr;
        if (!::GetAce(dacl, i, &ace))
            continue;
        auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(ace);
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        wchar_t *sid = nullptr;
        if (::ConvertSidToStringSidW(&allowed->SidStart, &sid)) {
            list.allowed.insert(sid);
            ::LocalFree(sid);
        }
    }
    ::LocalFree(descriptor);
    return list;
}

std::wstring currentUser()
{
    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    char buffer[256];
    DWORD size = sizeof buffer;
    std::wstring text;
    wchar_t *sid = nullptr;
    if (::GetTokenInformation(token, TokenUser, buffer, size, &size)
        && ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid, &sid)) {
        text = sid;
        ::LocalFree(sid);
    }
    ::CloseHandle(token);
    return text;
}

// Who a file or folder lets in must be among `onlyThem`, and its user must
// be there. (Wine keeps no access list of its own: it turns the list into
// the Unix mode and reads it back from it, the user's and the system's
// entries, and no more, for what we make; everyone's for the rest.)
void expectLetsInOnly(const QString &path, const std::set<std::wstring> &onlyThem)
{
    SCOPED_TRACE(path.toStdString());
    const AccessList list = accessListOf(path);
    ASSERT_TRUE(list.read);
    EXPECT_TRUE(list.allowed.count(currentUser()));
    for (const std::wstring &sid : list.allowed)
        EXPECT_TRUE(onlyThem.count(sid))
            << "let in: " << QString::fromStdWString(sid).toStdString();
}

} // namespace

TEST(OwnerOnlyAccess, FilesAndFoldersWeMakeLetInTheUserTheSystemAndTheAdministratorsOnly)
{
    TempDir temp;
    ASSERT_FALSE(currentUser().empty());
    const std::set<std::wstring> onlyThem{currentUser(), L"S-1-5-18", L"S-1-5-32-544"};

    // Made as anyone's, the way another program would: the check sees it.
    const QString open = temp.path("oberta");
    ASSERT_TRUE(::CreateDirectoryW(reinterpret_cast<const wchar_t *>(open.utf16()), nullptr));
    EXPECT_TRUE(accessListOf(open).allowed.count(L"S-1-1-0")) << "everyone";

    // A folder, and the one above it that was missing too.
    ASSERT_TRUE(makePrivateFolder(temp.path("dades/Còpies de seguretat")));
    expectLetsInOnly(temp.path("dades"), onlyThem);
    expectLetsInOnly(temp.path("dades/Còpies de seguretat"), onlyThem);
    // A file written whole through the one durable writer, in a folder that
    // lets everyone in.
    ASSERT_TRUE(writeFileDurably(open + QStringLiteral("/llista.csv"), "EAP;Alumne\r\n"));
    expectLetsInOnly(open + QStringLiteral("/llista.csv"), onlyThem);
}

TEST(OwnerOnlyAccess, ANewFileIsMadeAsOpenWouldMakeIt)
{
    TempDir temp;
    const QString path = temp.path("nou.pdf");
    int fd = openDescriptor(path, O_CREAT | O_EXCL | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::_write(fd, "a\nb", 3), 3); // binary: no CR added
    ::_close(fd);
    EXPECT_EQ(temp.read("nou.pdf"), QByteArray("a\nb"));

    // Exclusive: a second make of the same name fails as open(2) does.
    EXPECT_EQ(openDescriptor(path, O_CREAT | O_EXCL | O_WRONLY, 0600), -1);
    EXPECT_EQ(errno, EEXIST);
    // Truncating: the file is emptied and keeps its list.
    fd = openDescriptor(path, O_CREAT | O_TRUNC | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::_close(fd);
    EXPECT_EQ(temp.read("nou.pdf"), QByteArray());
    // A folder that is not there.
    EXPECT_EQ(openDescriptor(temp.path("no/hi/és.pdf"), O_CREAT | O_WRONLY, 0600), -1);
    EXPECT_EQ(errno, ENOENT);
}
