#pragma once
// Marks a file the program wrote as a program that may be started (the
// uninstaller it writes). Windows starts any .exe: nothing to do there.
#include <string>
#include <system_error>

namespace platform {

[[nodiscard]] std::error_code makeExecutable(const std::wstring& path);

}  // namespace platform
