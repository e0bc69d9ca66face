#pragma once
// Whole-file and folder services. Paths are wide strings; on POSIX a backslash
// in a path is taken as a folder separator, so Windows-style relative paths
// from mod descriptions land in the right place. Failures carry the system's
// reason; "not there" answers of the queries are answers, not failures.
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "platform/result.h"

namespace platform {

// The separator this platform writes into paths it builds.
wchar_t preferredSeparator();

enum class FileKind { None, File, Directory, Other };

// What has the name itself, a link not followed (a link or a device is
// Other): None when nothing has it (or a folder on the way is missing); an
// error only when the system cannot tell (no access, an I/O error).
[[nodiscard]] Result<FileKind> fileKind(const std::wstring& path);
// Whether something is there, links followed; "cannot tell" is "no".
bool exists(const std::wstring& path);
bool isDirectory(const std::wstring& path);

enum class ExistingFolder { Accept, Refuse };
// Creates one folder. A folder already there is success unless `existing` is
// Refuse (file_exists then: a private folder must be new).
[[nodiscard]] std::error_code createDirectory(const std::wstring& path, ExistingFolder existing = ExistingFolder::Accept);
// Size of a regular file.
[[nodiscard]] Result<uint64_t> fileSize(const std::wstring& path);
bool isReadOnly(const std::wstring& path);
[[nodiscard]] std::error_code setReadOnly(const std::wstring& path, bool readOnly);
// Copies a file, replacing an existing destination.
[[nodiscard]] std::error_code copyFile(const std::wstring& source, const std::wstring& destination);
// Removes a file; a file that is not there is success.
[[nodiscard]] std::error_code removeFile(const std::wstring& path);
// Removes an empty folder; a folder that is not there is success.
[[nodiscard]] std::error_code removeDirectory(const std::wstring& path);
// Atomically replaces `destination` by `source` (same volume).
[[nodiscard]] std::error_code renameReplacing(const std::wstring& source, const std::wstring& destination);
// Makes the folder's entries (names created, renamed, removed) durable.
[[nodiscard]] std::error_code flushDirectory(const std::wstring& path);
// Names of the entries of a folder (no "." or "..").
[[nodiscard]] Result<std::vector<std::wstring>> listDirectory(const std::wstring& path);
// The user's temporary folder, ending without a separator.
std::wstring temporaryFolder();

// True when `folder` holds a file named `name`, letter case aside, as Windows
// would find it.
bool fileExistsIgnoringCase(const std::wstring& folder, const std::wstring& name);

// Where Windows programs are installed: "C:\Program Files" on Windows, the
// same folder inside the Wine prefix elsewhere.
std::wstring programFilesFolder();

}  // namespace platform
