#include "platform/file_system.h"

#include <windows.h>

namespace platform {

wchar_t preferredSeparator() { return L'\\'; }

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool isDirectory(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool createDirectory(const std::wstring& path) { return CreateDirectoryW(path.c_str(), nullptr) != 0; }

std::optional<uint64_t> fileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool isReadOnly(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_READONLY);
}

bool setReadOnly(const std::wstring& path, bool readOnly) {
    const DWORD a = GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    const DWORD changed = readOnly ? (a | FILE_ATTRIBUTE_READONLY) : (a & ~FILE_ATTRIBUTE_READONLY);
    return SetFileAttributesW(path.c_str(), changed) != 0;
}

bool copyFile(const std::wstring& source, const std::wstring& destination) {
    if (isReadOnly(destination)) setReadOnly(destination, false);
    return CopyFileW(source.c_str(), destination.c_str(), FALSE) != 0;
}

bool removeFile(const std::wstring& path) { return DeleteFileW(path.c_str()) != 0; }

bool removeDirectory(const std::wstring& path) { return RemoveDirectoryW(path.c_str()) != 0; }

bool renameReplacing(const std::wstring& source, const std::wstring& destination) {
    return MoveFileExW(source.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::vector<std::wstring> listDirectory(const std::wstring& path) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

std::wstring temporaryFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    std::wstring folder(buffer, n);
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    return folder;
}

}  // namespace platform

namespace platform {

bool fileExistsIgnoringCase(const std::wstring& folder, const std::wstring& name) {
    const std::wstring path = folder + L"\\" + name;
    return exists(path) && !isDirectory(path);
}

std::wstring programFilesFolder() { return L"C:\\Program Files"; }

}  // namespace platform
