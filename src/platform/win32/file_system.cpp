/*
 * Wraps path-based Win32 file calls in functions that return std::error_code or Result. Removals
 * treat a path that is already gone as success, and fileKind turns it into FileKind::None instead
 * of an error. createDirectory, copyFile, the removals, renameReplacing and flushDirectory first
 * ask injectedFault, so a test can make them fail before the disk is touched. renameReplacing
 * writes through, which is why flushDirectory has nothing to do but report an injected fault.
 */
#include "platform/file_system.h"

#include <windows.h>

#include "platform/fault_injection.h"
#include "platform/system_error.h"

namespace platform {

wchar_t preferredSeparator() { return L'\\'; }

// Attribute bits decide the kind. A reparse point or device is Other before the directory bit is
// looked at, so a junction to a folder is Other, not Directory. Only an error equal to
// no_such_file_or_directory becomes None; any other lookup failure, such as denied access, is
// returned.
Result<FileKind> fileKind(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) {
        const std::error_code error = lastSystemError();
        if (error == std::errc::no_such_file_or_directory) return FileKind::None;
        return error;
    }
    if (a & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) return FileKind::Other;
    return (a & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory : FileKind::File;
}

// Any failure of the attribute lookup, including denied access, counts as not existing.
bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A missing or unreadable path gives false, as does a file.
bool isDirectory(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// With Accept, an existing entry is success only if it really is a directory; a file of that name
// still returns the file_exists error. With Refuse, any existing entry returns that error.
std::error_code createDirectory(const std::wstring& path, ExistingFolder existing) {
    if (auto fault = injectedFault(FileCall::CreateDirectory)) return fault;
    if (CreateDirectoryW(path.c_str(), nullptr)) return {};
    const std::error_code error = lastSystemError();
    if (error == std::errc::file_exists && existing == ExistingFolder::Accept && isDirectory(path)) return {};
    return error;
}

Result<uint64_t> fileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return lastSystemError();
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::make_error_code(std::errc::is_a_directory);
    // The size is rebuilt from two 32-bit halves: high 1 and low 5 give 4294967301.
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Folders and paths whose attributes cannot be read always count as not read-only here.
bool isReadOnly(const std::wstring& path) {
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_READONLY);
}

std::error_code setReadOnly(const std::wstring& path, bool readOnly) {
    const DWORD a = GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return lastSystemError();
    // Only the read-only bit changes; every other attribute just read is written back as it was.
    const DWORD changed = readOnly ? (a | FILE_ATTRIBUTE_READONLY) : (a & ~FILE_ATTRIBUTE_READONLY);
    if (!SetFileAttributesW(path.c_str(), changed)) return lastSystemError();
    return {};
}

std::error_code copyFile(const std::wstring& source, const std::wstring& destination) {
    if (auto fault = injectedFault(FileCall::Copy)) return fault;
    // CopyFileW refuses a read-only destination, so its bit is cleared first. A failure of that
    // step is ignored and left for the copy to report. An existing destination is overwritten.
    if (isReadOnly(destination)) (void)setReadOnly(destination, false);
    if (!CopyFileW(source.c_str(), destination.c_str(), FALSE)) return lastSystemError();
    return {};
}

std::error_code removeFile(const std::wstring& path) {
    if (auto fault = injectedFault(FileCall::Remove)) return fault;
    // A file that is already gone counts as removed, so a second call also succeeds.
    if (DeleteFileW(path.c_str())) return {};
    const std::error_code error = lastSystemError();
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
}

std::error_code removeDirectory(const std::wstring& path) {
    if (auto fault = injectedFault(FileCall::Remove)) return fault;
    // A missing folder counts as removed, as in removeFile; a folder that still has entries fails.
    if (RemoveDirectoryW(path.c_str())) return {};
    const std::error_code error = lastSystemError();
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
}

// Write-through: the call returns once the new name is on the disk.
std::error_code renameReplacing(const std::wstring& source, const std::wstring& destination) {
    if (auto fault = injectedFault(FileCall::Rename)) return fault;
    // An existing destination is replaced in a single step, so a new copy written beside the old
    // file can be swapped in.
    if (!MoveFileExW(source.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastSystemError();
    return {};
}

// A folder's entries are made durable by the write-through renames above;
// Windows has no flush of a folder to add.
std::error_code flushDirectory(const std::wstring&) { return injectedFault(FileCall::Flush); }

Result<std::vector<std::wstring>> listDirectory(const std::wstring& path) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    // An existing folder always yields at least its own . entry, so failure here means the path
    // cannot be searched.
    if (find == INVALID_HANDLE_VALUE) return lastSystemError();
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &data));
    // The error is read before FindClose, which may change the last error. Only
    // ERROR_NO_MORE_FILES means the listing is complete; any other reason is returned.
    const std::error_code error = lastSystemError();
    FindClose(find);
    if (error.value() != ERROR_NO_MORE_FILES) return error;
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
    // The name is joined with a backslash; a folder of that name gives false.
    const std::wstring path = folder + L"\\" + name;
    return exists(path) && !isDirectory(path);
}

// A fixed path; it is not asked of the system.
std::wstring programFilesFolder() { return L"C:\\Program Files"; }

}  // namespace platform
