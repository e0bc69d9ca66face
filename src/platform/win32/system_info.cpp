#include "platform/system_info.h"

#include "platform/pe_image.h"

#include <windows.h>

#include <vector>

#include "platform/locale_language.h"
#include "platform/system_error.h"

namespace platform {

uint32_t currentProcessId() { return GetCurrentProcessId(); }

Result<std::wstring> executablePath() {
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    if (n == 0) return lastSystemError();
    // A path that fills the buffer was cut.
    if (n >= MAX_PATH) return std::make_error_code(std::errc::filename_too_long);
    return std::wstring(buffer, n);
}

// A query that fails names no language: English, as on a system whose
// environment names none.
std::wstring userLanguage() {
    wchar_t buffer[16];
    const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, buffer, 16);
    return localeLanguage(n > 0 ? std::wstring_view(buffer, static_cast<size_t>(n - 1)) : std::wstring_view());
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
Result<std::vector<uint8_t>> ownImageHeaders() {
    const auto* base = reinterpret_cast<const uint8_t*>(GetModuleHandleW(nullptr));
    if (!base) return lastSystemError();
    MEMORY_BASIC_INFORMATION region;
    if (!VirtualQuery(base, &region, sizeof region)) return lastSystemError();
    if (region.State != MEM_COMMIT) return std::make_error_code(std::errc::bad_address);
    const size_t readable =
        static_cast<size_t>(reinterpret_cast<const uint8_t*>(region.BaseAddress) + region.RegionSize - base);
    const size_t size = readable < 4096 ? readable : 4096;
    return std::vector<uint8_t>(base, base + size);
}

}  // namespace

Result<uint32_t> ownCertificateAreaSize() {
    const auto headers = ownImageHeaders();
    if (!headers) return headers.error();
    const auto size = certificateTableSize(std::as_bytes(std::span(*headers)));
    if (!size) return std::make_error_code(std::errc::executable_format_error);
    return *size;
}

}  // namespace platform
