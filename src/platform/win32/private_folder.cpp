/*
 * Deletes whole folder trees, and creates a folder that must not already exist. removeTree trims
 * trailing separators and passes the path with its attributes to removeEntry. removeEntry empties
 * a real directory depth first, clears read-only bits, deletes the entry, and treats anything
 * already gone as removed. Enumeration stops at the first error, which is returned after the
 * search handle is closed.
 */
#include "platform/private_folder.h"

#include <windows.h>

#include "platform/fault_injection.h"
#include "platform/file_system.h"
#include "platform/system_error.h"

namespace platform {
namespace {

// Attributes come from the caller, either the search data or removeTree, so the entry is not
// looked up again.
std::error_code removeEntry(const std::wstring& path, DWORD attributes) {
    // A reparse point (symbolic link, junction) is removed itself; what it
    // points to is never entered.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW data;
        const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return lastSystemError();
        std::error_code error;
        do {
            const std::wstring name = data.cFileName;
            if (name != L"." && name != L"..") error = removeEntry(path + L"\\" + name, data.dwFileAttributes);
        } while (!error && FindNextFileW(find, &data));
        // Read before FindClose so the reason the listing ended is not overwritten.
        if (!error && GetLastError() != ERROR_NO_MORE_FILES) error = lastSystemError();
        FindClose(find);
        if (error) return error;
    }
    // A read-only entry loses the bit so deletion is not refused for it; a failure here is left
    // for the deletion to report.
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (auto fault = injectedFault(FileCall::Remove)) return fault;
    // A directory reparse point such as a junction takes the RemoveDirectoryW branch, which
    // removes only the link.
    const BOOL removed =
        (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
    if (removed) return {};
    const std::error_code error = lastSystemError();
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
}

}  // namespace

std::error_code removeTree(const std::wstring& path) {
    std::wstring trimmed = path;
    while (trimmed.size() > 3 && (trimmed.back() == L'\\' || trimmed.back() == L'/')) trimmed.pop_back();
    const DWORD attributes = GetFileAttributesW(trimmed.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const std::error_code error = lastSystemError();
        return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
    }
    return removeEntry(trimmed, attributes);
}

// The folder inherits the protection of the user's temporary folder, which
// other users cannot enter.
std::error_code createPrivateDirectory(const std::wstring& path) {
    // With Refuse, an existing folder of that name is an error, so success means this call made
    // the folder.
    return createDirectory(path, ExistingFolder::Refuse);
}

}  // namespace platform
