/*
 * Finds how large a PE image's certificate table is, reading only the header bytes the caller
 * supplies. It follows the pointer at 0x3C to the "PE\0\0" signature, steps over the file header
 * to the optional header, and lets that header's magic choose the PE32 or PE32+ offsets of the
 * data-directory count and array. Every read goes through Reader, which checks it against the
 * buffer first, so short or damaged headers give nullopt instead of a read past the end.
 */
#include "platform/pe_image.h"

#include <initializer_list>

#include "platform/little_endian.h"

namespace {

constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kSecurityDirectory = 4;

struct Reader {
    std::span<const std::byte> bytes;
    // The sum is in uint64_t while offsets come from 32-bit fields, so it cannot wrap.
    bool fits(uint64_t offset, uint64_t size) const { return offset + size <= bytes.size(); }
    // Only after fits(): `at` is then inside the buffer.
    uint16_t u16(uint64_t at) const { return platform::readLe16(bytes.data() + static_cast<size_t>(at)); }
    uint32_t u32(uint64_t at) const { return platform::readLe32(bytes.data() + static_cast<size_t>(at)); }
    bool startsWith(std::initializer_list<char> magic) const {
        if (!fits(0, magic.size())) return false;
        size_t i = 0;
        for (const char c : magic)
            if (bytes[i++] != static_cast<std::byte>(c)) return false;
        return true;
    }
};

}  // namespace

std::optional<uint32_t> certificateTableSize(std::span<const std::byte> headers) {
    const Reader r{headers};
    // An ELF image has no such table, so it counts as unsigned.
    if (r.startsWith({'\x7F', 'E', 'L', 'F'})) return 0;
    // 0x40 bytes cover the DOS header, so the PE offset at 0x3C can be read.
    if (!r.fits(0, 0x40) || !r.startsWith({'M', 'Z'})) return std::nullopt;

    const uint32_t pe = r.u32(0x3C);
    if (!r.fits(pe, 24) || r.u32(pe) != 0x00004550) return std::nullopt;  // "PE\0\0"
    const uint16_t optionalSize = r.u16(pe + 20);
    // The optional header follows the 4-byte signature and the 20-byte file header.
    const uint64_t optional = uint64_t(pe) + 24;
    if (!r.fits(optional, 2) || !r.fits(optional, optionalSize)) return std::nullopt;

    uint64_t countAt, directories;
    switch (r.u16(optional)) {
        case kPe32Magic: countAt = optional + 92, directories = optional + 96; break;
        case kPe32PlusMagic: countAt = optional + 108, directories = optional + 112; break;
        default: return std::nullopt;
    }
    // A header can be too short for the count: a PE32 one of 96 bytes holds the count at 92..95
    // but no directories.
    if (countAt + 4 > optional + optionalSize) return std::nullopt;
    const uint32_t count = r.u32(countAt);
    // The count says how many directory entries follow; the security entry is index 4, so fewer
    // than 5 means none is recorded.
    if (count <= kSecurityDirectory) return 0;
    // Each entry is 8 bytes, an address then a size, so the size is read at entry + 4; for PE32
    // the entry sits at optional + 128.
    const uint64_t entry = directories + 8 * kSecurityDirectory;
    if (entry + 8 > optional + optionalSize) return std::nullopt;
    return r.u32(entry + 4);
}
