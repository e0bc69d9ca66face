#pragma once
// Room left on a volume.
#include <cstdint>
#include <string>

#include "platform/result.h"

namespace platform {

// Bytes this user may still write on the volume that holds `folder` (quotas
// and space reserved for the system left out).
[[nodiscard]] Result<uint64_t> freeDiskSpace(const std::wstring& folder);

}  // namespace platform
