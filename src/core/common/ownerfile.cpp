/*
 * Restricts a file to the user the process runs as, and checks whether it is so restricted. On
 * Windows both functions take the user's SID from the process token: restrictToOwner writes a
 * protected access list with one entry giving that SID full access, and onlyOwnerMayAccess reads
 * the list back and checks that every allowing entry names that SID. Elsewhere both use Qt's
 * permission bits. Failures to restrict raise Error with a translated message.
 */
#include "common/ownerfile.h"

#include "common/error.h"

#include <QCoreApplication>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#include <aclapi.h>
#include <memory>
#endif

namespace quillerby {

namespace {
struct OwnerFileTexts {
    // The messages are translated under the Configuration context.
    Q_DECLARE_TR_FUNCTIONS(Configuration)
};

#ifdef Q_OS_WIN
// The SID of the user this process runs as, in a buffer the caller keeps.
std::unique_ptr<char[]> currentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return nullptr;
    DWORD size = 0;
    // This first call only reports the size needed; it fails by design for lack of a buffer.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    auto buffer = std::make_unique<char[]>(size);
    const bool ok = GetTokenInformation(token, TokenUser, buffer.get(), size, &size);
    CloseHandle(token);
    // The buffer holds a TOKEN_USER whose SID points inside it, so the buffer must outlive every
    // use of sidOf().
    return ok ? std::move(buffer) : nullptr;
}

PSID sidOf(const std::unique_ptr<char[]>& tokenUser) {
    return reinterpret_cast<TOKEN_USER*>(tokenUser.get())->User.Sid;
}
#endif
} // namespace

void restrictToOwner(const QString& path) {
#ifdef Q_OS_WIN
    const auto user = currentUserSid();
    if (!user)
        throw Error(OwnerFileTexts::tr("Cannot protect %1: the current user is unknown (error %2).")
                        .arg(path)
                        .arg(GetLastError()));
    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = GENERIC_ALL;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_USER;
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sidOf(user));
    PACL acl = nullptr;
    // With no old list given, the new list holds this one entry alone; it is freed with LocalFree
    // once applied.
    DWORD result = SetEntriesInAclW(1, &access, nullptr, &acl);
    if (result == ERROR_SUCCESS) {
        // Protected: the folder's entries (Users, Administrators …) are not inherited.
        std::wstring name = path.toStdWString();
        result = SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                       DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                       nullptr, acl, nullptr);
        LocalFree(acl);
    }
    if (result != ERROR_SUCCESS)
        throw Error(OwnerFileTexts::tr("Cannot protect %1 (error %2).").arg(path).arg(result));
#else
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw Error(OwnerFileTexts::tr("Cannot protect %1.").arg(path));
#endif
}

bool onlyOwnerMayAccess(const QString& path) {
#ifdef Q_OS_WIN
    const auto user = currentUserSid();
    if (!user)
        return false;
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring name = path.toStdWString();
    if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    // No list at all would mean everyone may; every entry that allows must name this user.
    bool only = acl != nullptr && acl->AceCount > 0;
    // An error reading any entry counts as not restricted.
    for (DWORD i = 0; only && acl && i < acl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(acl, i, &entry)) {
            only = false;
            break;
        }
        const auto* header = static_cast<ACE_HEADER*>(entry);
        // Only access-allowed entries are compared; entries of other types leave the result as it
        // is.
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
            only = EqualSid(const_cast<DWORD*>(&allowed->SidStart), sidOf(user));
        }
    }
    // The list read above lives inside this descriptor, so it is freed only after the loop is done
    // with the list.
    LocalFree(descriptor);
    return only;
#else
    // The owner must be able to read, and no group or other bit of any kind may be set; the
    // owner's execute bit does not matter.
    const auto perms = QFile::permissions(path);
    return (perms & QFileDevice::ReadOwner) &&
           !(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                      QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther));
#endif
}

} // namespace quillerby
