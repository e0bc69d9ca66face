/*
 * Answers questions about the running process from Linux and C library sources. /proc/self/exe
 * gives the program path and its first bytes, locale variables give the language, and local time
 * gives the year. The header bytes go to certificateTableSize, which yields the size of the
 * image's certificate table.
 */
#include "platform/system_info.h"

#include "platform/pe_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/locale_language.h"
#include "platform/system_error.h"
#include "platform/text_encoding.h"

namespace platform {

uint32_t currentProcessId() { return static_cast<uint32_t>(::getpid()); }

Result<std::wstring> executablePath() {
    char buffer[4096];
    // readlink adds no terminator, and a result that fills the buffer may be cut short, so it is
    // treated as too long.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n < 0) return lastSystemError();
    if (static_cast<size_t>(n) >= sizeof buffer) return std::make_error_code(std::errc::filename_too_long);
    std::wstring path = utf8ToWideLossy(std::string(buffer, static_cast<size_t>(n)));
    // Paths of 260 characters or more are refused even when readlink succeeded.
    if (path.size() >= 260) return std::make_error_code(std::errc::filename_too_long);
    return path;
}

// Stands in for the user's default locale: the environment, as the C library
// reads it; the first variable set decides.
std::wstring userLanguage() {
    // LC_ALL overrides LC_MESSAGES, which overrides LANG, and empty values are skipped. For
    // example, with only LANG=de_DE.UTF-8 set, that value decides.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return localeLanguage(utf8ToWideLossy(value));
    return L"en";
}

int currentLocalYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm_year counts years from 1900.
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

namespace {

// The first bytes of the running program's image: its headers.
Result<std::vector<uint8_t>> ownImageHeaders() {
    const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return lastSystemError();
    std::vector<uint8_t> headers(4096);
    size_t filled = 0;
    while (filled < headers.size()) {
        const ssize_t n = ::read(fd, headers.data() + filled, headers.size() - filled);
        // A read interrupted by a signal is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::error_code error = lastSystemError();
            ::close(fd);
            return error;
        }
        // A file shorter than 4096 bytes ends the loop early, and the vector is then shrunk to the
        // bytes read.
        if (n == 0) break;
        filled += static_cast<size_t>(n);
    }
    ::close(fd);
    headers.resize(filled);
    return headers;
}

}  // namespace

Result<uint32_t> ownCertificateAreaSize() {
    const auto headers = ownImageHeaders();
    if (!headers) return headers.error();
    const auto size = certificateTableSize(std::as_bytes(std::span(*headers)));
    // Headers without a certificate table size are reported as a bad executable format.
    if (!size) return std::make_error_code(std::errc::executable_format_error);
    return *size;
}

}  // namespace platform
