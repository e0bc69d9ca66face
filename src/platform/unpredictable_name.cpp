/*
 * Turns bytes from the system's random source into hexadecimal text: narrow for secureRandomHex,
 * and widened character by character for unpredictableName.
 */
#include <vector>

#include "platform/hex_text.h"
#include "platform/secure_random.h"

namespace platform {

Result<std::string> secureRandomHex(size_t count) {
    std::vector<unsigned char> bytes(count);
    if (auto error = fillSecureRandom(bytes.data(), bytes.size())) return error;
    return hexText(bytes.data(), bytes.size());
}

Result<std::wstring> unpredictableName() {
    const auto hex = secureRandomHex(8);
    if (!hex) return hex.error();
    return std::wstring(hex->begin(), hex->end());
}

}  // namespace platform
