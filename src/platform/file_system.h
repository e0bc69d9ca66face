#pragma once
// Whole-file and folder services. Paths are wide strings; on POSIX a backslash
// in a path is taken as a folder separator, so Windows-style relative paths
// from mod descriptions land in the right place.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The separator this platform writes into paths it builds.
wchar_t preferredSeparator();

bool exists(const std::wstring& path);
bool isDirectory(const std::wstring& path);
// Creates one folder; false when it could not (including when it exists).
bool createDirectory(const std::wstring& path);
std::optional<uint64_t> fileSize(const std::wstring& path);
bool isReadOnly(const std::wstring& path);
bool setReadOnly(const std::wstring& path, bool readOnly);
// Copies a file, replacing an existing destination.
bool copyFile(const std::wstring& source, const std::wstring& destination);
bool removeFile(const std::wstring& path);
bool removeDirectory(const std::wstring& path);
// Atomically replaces `destination` by `source` (same volume).
bool renameReplacing(const std::wstring& source, const std::wstring& destination);
// Names of the entries of a folder (no "." or ".."); empty when unreadable.
std::vector<std::wstring> listDirectory(const std::wstring& path);
// The user's temporary folder, ending without a separator.
std::wstring temporaryFolder();

}  // namespace platform

namespace platform {

// True when `folder` holds a file named `name`, letter case aside, as Windows
// would find it.
bool fileExistsIgnoringCase(const std::wstring& folder, const std::wstring& name);

// Where Windows programs are installed: "C:\Program Files" on Windows, the
// same folder inside the Wine prefix elsewhere.
std::wstring programFilesFolder();

}  // namespace platform
