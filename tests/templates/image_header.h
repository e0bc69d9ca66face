#pragma once
// Reads the format and pixel size from the first bytes of a PNG or JPEG file,
// enough to tell that a carried image is what its name says.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ImageHeader {
    std::string format;  // "png" or "jpeg"
    unsigned width = 0;
    unsigned height = 0;
};

namespace image_header_detail {

inline unsigned bigEndian(const std::vector<char>& bytes, size_t at, size_t count) {
    unsigned value = 0;
    for (size_t i = 0; i < count; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

}  // namespace image_header_detail

// Empty when the bytes are neither a PNG with its header chunk first nor a
// JPEG whose frame header comes before its end.
inline std::optional<ImageHeader> readImageHeader(const std::vector<char>& bytes) {
    using image_header_detail::bigEndian;
    static const std::string pngSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() >= 24 && std::string(bytes.begin(), bytes.begin() + 8) == pngSignature &&
        std::string(bytes.begin() + 12, bytes.begin() + 16) == "IHDR")
        return ImageHeader{"png", bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4)};
    if (bytes.size() < 4 || bigEndian(bytes, 0, 2) != 0xFFD8 ||
        bigEndian(bytes, bytes.size() - 2, 2) != 0xFFD9)
        return std::nullopt;
    // Walk the segments to the frame header (SOF0..SOF15 less DHT, JPG, DAC).
    size_t at = 2;
    while (at + 4 <= bytes.size() && static_cast<uint8_t>(bytes[at]) == 0xFF) {
        const unsigned marker = static_cast<uint8_t>(bytes[at + 1]);
        const unsigned length = bigEndian(bytes, at + 2, 2);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (at + 9 > bytes.size()) return std::nullopt;
            return ImageHeader{"jpeg", bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2)};
        }
        at += 2 + length;
    }
    return std::nullopt;
}
