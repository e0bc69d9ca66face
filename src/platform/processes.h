#pragma once
// The running processes of the system.
#include <cstdint>
#include <string>

#include "platform/result.h"

namespace platform {

// Identifier of the first running process whose executable file name equals
// `executableName`, letter case aside as Windows names executables
// ("GTA_SA.EXE" is gta_sa.exe); 0 when none. An error when the process list
// cannot be read.
[[nodiscard]] Result<uint32_t> findProcessByExecutableName(const std::wstring& executableName);

}  // namespace platform
