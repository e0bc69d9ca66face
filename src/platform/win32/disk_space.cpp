#include "platform/disk_space.h"

#include <windows.h>

#include "platform/system_error.h"

namespace platform {

Result<uint64_t> freeDiskSpace(const std::wstring& folder) {
    ULARGE_INTEGER available;
    std::wstring path = folder;
    // A network share counts only with a separator at its end.
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    if (!GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr)) return lastSystemError();
    return static_cast<uint64_t>(available.QuadPart);
}

}  // namespace platform
