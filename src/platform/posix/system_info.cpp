#include "platform/system_info.h"

#include "platform/pe_image.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/text_encoding.h"

namespace platform {

std::optional<std::wstring> executablePath() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return std::nullopt;
    std::wstring path = utf8ToWideLossy(std::string(buffer, static_cast<size_t>(n)));
    if (path.size() >= 260) return std::nullopt;  // the limit Windows has
    return path;
}

// The user's default locale comes from the environment, as the C library
// reads it: "ru_RU.UTF-8" names the language "ru".
std::optional<std::wstring> userLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string locale = value;
        if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return L"en";
        const size_t end = locale.find_first_of("_.@");
        locale = locale.substr(0, end);
        if (locale.empty()) continue;
        return utf8ToWideLossy(locale);
    }
    return L"en";
}

int currentLocalYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

namespace {

// The first bytes of the running program's image: its headers.
std::optional<std::vector<uint8_t>> ownImageHeaders() {
    std::ifstream image("/proc/self/exe", std::ios::binary);
    if (!image) return std::nullopt;
    std::vector<uint8_t> headers(4096);
    image.read(reinterpret_cast<char*>(headers.data()), static_cast<std::streamsize>(headers.size()));
    headers.resize(static_cast<size_t>(image.gcount()));
    return headers;
}

}  // namespace

std::optional<uint32_t> ownCertificateAreaSize() {
    const auto headers = ownImageHeaders();
    return headers ? certificateTableSize(std::as_bytes(std::span(*headers))) : std::nullopt;
}

}  // namespace platform
