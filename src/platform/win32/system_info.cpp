#include "platform/system_info.h"

#include "platform/pe_image.h"

#include <windows.h>

#include <cstring>
#include <ctime>

namespace platform {

std::optional<std::wstring> executablePath() {
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return std::nullopt;
    return std::wstring(buffer, n);
}

std::optional<std::wstring> userLanguage() {
    wchar_t buffer[16];
    const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, buffer, 16);
    if (n <= 0) return std::nullopt;
    return std::wstring(buffer);
}

int currentLocalYear() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now.wYear;
}

// The headers of the loaded image, read where the loader mapped them: the
// region holding them is committed and readable as long as the module lives.
namespace {

// The first bytes of the running program's image: its headers.
std::optional<std::vector<uint8_t>> ownImageHeaders() {
    const auto* base = reinterpret_cast<const uint8_t*>(GetModuleHandleW(nullptr));
    if (!base) return std::nullopt;
    MEMORY_BASIC_INFORMATION region;
    if (!VirtualQuery(base, &region, sizeof region) || region.State != MEM_COMMIT) return std::nullopt;
    const size_t readable =
        static_cast<size_t>(reinterpret_cast<const uint8_t*>(region.BaseAddress) + region.RegionSize - base);
    const size_t size = readable < 4096 ? readable : 4096;
    return std::vector<uint8_t>(base, base + size);
}

}  // namespace

std::optional<uint32_t> ownCertificateAreaSize() {
    const auto headers = ownImageHeaders();
    return headers ? certificateTableSize(std::as_bytes(std::span(*headers))) : std::nullopt;
}

}  // namespace platform
