#include <cstdint>

#include "platform/secure_random.h"

namespace platform {

Result<std::wstring> unpredictableName() {
    uint8_t bytes[8];
    if (auto error = fillSecureRandom(bytes, sizeof bytes)) return error;
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring name;
    for (uint8_t b : bytes) {
        name.push_back(digits[b >> 4]);
        name.push_back(digits[b & 15]);
    }
    return name;
}

}  // namespace platform
