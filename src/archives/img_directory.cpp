/*
 * Reads and writes the directory of a version-2 IMG archive as plain bytes, with no file access of
 * its own: callers pass the bytes they read and the file's size. DecodeHeader checks the signature
 * and reads the count. Decode builds the entries and refuses any entry whose data would start
 * inside the directory or reach past the file's last sector. Encode writes entries back in the
 * same layout. SizeFor gives both the offset of entry i and the end of the directory, and both
 * Decode and Encode use it to place or size the directory.
 */
#include "archives/img_directory.h"

#include <algorithm>
#include <cstring>

#include "errors/error.h"
#include "platform/little_endian.h"

namespace {

constexpr std::byte kSignature[4] = {std::byte{'V'}, std::byte{'E'}, std::byte{'R'}, std::byte{'2'}};
// Kept as 64 bits so that sector products below cannot wrap: offset 0xFFFFFFFF times 2048 needs
// more than 32 bits.
constexpr uint64_t kSector = ImgDirectory::kSectorSize;

}  // namespace

std::string ImgDirectory::Entry::Name() const {
    // A name that fills all 24 bytes has no zero, so find returns end() and the whole field
    // becomes the name.
    const auto end = std::find(name.begin(), name.end(), '\0');
    return std::string(name.begin(), end);
}

uint32_t ImgDirectory::DecodeHeader(std::span<const std::byte> header) {
    if (header.size() < 4) throw Error("Can't read from IMG archive");
    // The signature is checked before the count's length, so a 4-to-7-byte file with a wrong
    // signature reports the signature.
    if (!std::equal(std::begin(kSignature), std::end(kSignature), header.begin())) throw Error("Wrong IMG signature");
    if (header.size() < kHeaderSize) throw Error("Can't get count of files in IMG archive");
    return platform::readLe32(header.data() + 4);
}

// Worked out in 64 bits so that a count near 2^32 cannot wrap. For example, SizeFor(0) is 8 and
// SizeFor(2) is 72, so entry i starts at SizeFor(i).
uint64_t ImgDirectory::SizeFor(uint64_t count) { return kHeaderSize + kEntrySize * count; }

std::vector<ImgDirectory::Entry> ImgDirectory::Decode(std::span<const std::byte> bytes, uint64_t fileSize) {
    const uint32_t count = DecodeHeader(bytes);
    // A count the file cannot hold is refused before anything is allocated for it.
    const uint64_t directoryEnd = SizeFor(count);
    // For example, a count of 1,000,000 needs 32,000,008 bytes, so a smaller file throws here
    // before a million entries are allocated.
    if (directoryEnd > fileSize || directoryEnd > bytes.size()) throw Error("Can't read file info from ING archive");

    // The last file may lack the zeros of its last sector.
    const uint64_t usableEnd = (fileSize + kSector - 1) / kSector * kSector;
    std::vector<Entry> entries(count);
    for (uint32_t i = 0; i < count; ++i) {
        const std::byte* p = bytes.data() + static_cast<size_t>(SizeFor(i));
        Entry& entry = entries[i];
        entry.offset = platform::readLe32(p);
        const uint16_t first = platform::readLe16(p + 4), second = platform::readLe16(p + 6);
        // When both fields are nonzero, only the first counts.
        entry.size = first != 0 ? first : second;
        std::memcpy(entry.name.data(), p + 8, kNameFieldSize);
        if (entry.size == 0) continue;  // no data, nothing to check
        const uint64_t start = uint64_t{entry.offset} * kSector, end = start + uint64_t{entry.size} * kSector;
        // For example, offset 1 with size 2 spans bytes 2048 to 6144.
        if (end > usableEnd) throw Error("IMG archive entry points outside the file");
        // With 100 entries the directory ends at 3208, so an entry at sector 1 (byte 2048) is
        // refused.
        if (start < directoryEnd) throw Error("IMG archive entry overlaps the directory");
    }
    return entries;
}

std::vector<std::byte> ImgDirectory::Encode(std::span<const Entry> entries) {
    std::vector<std::byte> bytes(static_cast<size_t>(SizeFor(entries.size())));
    std::copy(std::begin(kSignature), std::end(kSignature), bytes.begin());
    platform::writeLe32(bytes.data() + 4, static_cast<uint32_t>(entries.size()));
    std::byte* p = bytes.data() + kHeaderSize;
    for (const Entry& entry : entries) {
        platform::writeLe32(p, entry.offset);
        // Only the low 16 bits are written and the second field is 0, so Decode takes the size
        // from the first field.
        platform::writeLe16(p + 4, static_cast<uint16_t>(entry.size));
        platform::writeLe16(p + 6, 0);
        // The full 24 bytes are copied, so any bytes after the first zero are written back
        // unchanged.
        std::memcpy(p + 8, entry.name.data(), kNameFieldSize);
        p += kEntrySize;
    }
    return bytes;
}
