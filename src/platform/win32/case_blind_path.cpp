/*
 * Resolves a relative path under a root folder the way Windows will find it. ".." is refused,
 * existing components take the letter case stored on disk, and a component that is a link or
 * junction must lead inside the root's own final path. Checks stop at the first missing component,
 * so a path to a file not yet written still resolves.
 */
#include "platform/case_blind_path.h"

#include <windows.h>

#include <vector>

#include "platform/system_error.h"

namespace platform {
namespace {

// The final path of what `path` names, links and junctions followed; empty
// when it cannot be found.
std::wstring finalPath(const std::wstring& path) {
    // Opening with no access rights and backup semantics lets folders be opened as well as files.
    const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD n = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
    // When the buffer is too small the call returns the size it needs, terminator included, and
    // one retry with that size follows.
    if (n >= buffer.size()) {
        buffer.resize(n + 1);
        n = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
    }
    CloseHandle(handle);
    return n && n < buffer.size() ? std::wstring(buffer.data(), n) : std::wstring();
}

// Windows compares names blind to letter case.
bool liesInside(const std::wstring& path, const std::wstring& folder) {
    const auto equal = [](const std::wstring& a, size_t length, const std::wstring& b) {
        return CompareStringOrdinal(a.c_str(), static_cast<int>(length), b.c_str(), static_cast<int>(b.size()), TRUE) ==
               CSTR_EQUAL;
    };
    // A path equal to the folder lies inside it. Otherwise it must start with the folder plus a
    // separator, so C:\games does not contain C:\gamesx.
    if (path.size() == folder.size()) return equal(path, path.size(), folder);
    const std::wstring prefix = folder.back() == L'\\' ? folder : folder + L"\\";
    return path.size() > prefix.size() && equal(path, prefix.size(), prefix);
}

}  // namespace

Result<std::wstring> resolveInside(const std::wstring& root, const std::wstring& relative) {
    std::vector<std::wstring> components;
    std::wstring current;
    // The appended separator ends the last component: "Data/./Maps//x.txt" gives Data, Maps and
    // x.txt.
    for (wchar_t c : relative + L"\\") {
        if (c != L'\\' && c != L'/') {
            current.push_back(c);
            continue;
        }
        if (current == L"..") return std::make_error_code(std::errc::invalid_argument);
        if (!current.empty() && current != L".") components.push_back(current);
        current.clear();
    }
    std::wstring path = root;
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    std::wstring realRoot;
    bool missing = false;
    for (const auto& component : components) {
        path += (path.back() == L'\\' ? L"" : L"\\") + component;
        if (missing) continue;
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const std::error_code error = lastSystemError();
            // Any error other than a missing file ends the resolution.
            if (error != std::errc::no_such_file_or_directory) return error;
            missing = true;
            continue;
        }
        // The name as the folder holds it, so that a file written back under
        // this path keeps its letter case.
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW(path.c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            FindClose(search);
            // The stored name replaces the component only when the two match apart from letter
            // case.
            if (CompareStringOrdinal(found.cFileName, -1, component.c_str(), static_cast<int>(component.size()), TRUE) ==
                CSTR_EQUAL)
                path.replace(path.size() - component.size(), component.size(), found.cFileName);
        }
        if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        // Root and target both go through finalPath, so they are compared in the same form. The
        // root's final path is looked up once, at the first link.
        if (realRoot.empty()) realRoot = finalPath(root);
        const std::wstring target = finalPath(path);
        if (realRoot.empty() || target.empty() || !liesInside(target, realRoot))
            return std::make_error_code(std::errc::operation_not_permitted);
    }
    return path;
}

}  // namespace platform
