#pragma once
// A path the user typed, made absolute against the current folder, so that
// what is recorded about it (an uninstaller's game folder) stays true when
// the current folder changes.
#include <string>

#include "platform/result.h"

namespace platform {

[[nodiscard]] Result<std::wstring> absolutePath(const std::wstring& path);

// Whether the path names one place whatever the current folder and drive
// are: on Windows "C:\..." or "\\server\share\...", on POSIX "/...".
bool isAbsolutePath(const std::wstring& path);

}  // namespace platform
