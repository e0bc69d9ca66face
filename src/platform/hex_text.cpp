/*
 * Spells each byte as the digit of its high nibble, then its low nibble. So {0x0a, 0xff} becomes
 * "0aff", always twice the size.
 */
#include "platform/hex_text.h"

namespace platform {

std::string hexText(const void* data, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    text.reserve(2 * size);
    for (size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

}  // namespace platform
