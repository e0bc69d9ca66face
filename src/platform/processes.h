#pragma once
// The running processes of the system.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Identifier of the first running process whose executable file name equals
// `executableName` exactly (letter case counts); 0 when none. nullopt when the
// process list cannot be read.
std::optional<uint32_t> findProcessByExecutableName(const std::wstring& executableName);

}  // namespace platform
