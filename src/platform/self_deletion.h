#pragma once
// Files a program cannot delete while it runs (its own executable on
// Windows) are deleted once it has ended.
#include <string>
#include <system_error>
#include <vector>

namespace platform {

// Deletes `files` and then `folder` when it is empty (an empty `folder` is
// none). POSIX deletes them at once, which it allows for a running program.
// Windows hands them to a small batch file that retries for a while after
// this process ends: the batch file is created exclusively under an
// unpredictable name in the user's temporary folder, quotes every path,
// pauses between tries, gives up after about a minute and deletes itself.
[[nodiscard]] std::error_code deleteAfterExit(const std::vector<std::wstring>& files, const std::wstring& folder);

}  // namespace platform
