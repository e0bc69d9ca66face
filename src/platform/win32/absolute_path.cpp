#include "platform/absolute_path.h"

#include <windows.h>

#include <vector>

#include "platform/system_error.h"

namespace platform {

Result<std::wstring> absolutePath(const std::wstring& path) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0) return lastSystemError();
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(length + 1);
    }
}

}  // namespace platform
