#include "platform/pe_image.h"

namespace {

constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kSecurityDirectory = 4;

struct Reader {
    const std::vector<uint8_t>& bytes;
    bool fits(uint64_t offset, uint64_t size) const { return offset + size <= bytes.size(); }
    uint16_t u16(size_t at) const { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }
    uint32_t u32(size_t at) const {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    }
};

}  // namespace

std::optional<uint32_t> certificateTableSize(const std::vector<uint8_t>& headers) {
    const Reader r{headers};
    if (r.fits(0, 4) && headers[0] == 0x7F && headers[1] == 'E' && headers[2] == 'L' && headers[3] == 'F') return 0;
    if (!r.fits(0, 0x40) || headers[0] != 'M' || headers[1] != 'Z') return std::nullopt;

    const uint32_t pe = r.u32(0x3C);
    if (!r.fits(pe, 24) || r.u32(pe) != 0x00004550) return std::nullopt;  // "PE\0\0"
    const uint16_t optionalSize = r.u16(pe + 20);
    const uint64_t optional = uint64_t(pe) + 24;
    if (!r.fits(optional, 2) || !r.fits(optional, optionalSize)) return std::nullopt;

    uint64_t countAt, directories;
    switch (r.u16(static_cast<size_t>(optional))) {
        case kPe32Magic: countAt = optional + 92, directories = optional + 96; break;
        case kPe32PlusMagic: countAt = optional + 108, directories = optional + 112; break;
        default: return std::nullopt;
    }
    if (countAt + 4 > optional + optionalSize) return std::nullopt;
    const uint32_t count = r.u32(static_cast<size_t>(countAt));
    if (count <= kSecurityDirectory) return 0;
    const uint64_t entry = directories + 8 * kSecurityDirectory;
    if (entry + 8 > optional + optionalSize) return std::nullopt;
    return r.u32(static_cast<size_t>(entry + 4));
}
