#pragma once
// The directory at the start of a version-2 IMG archive: "VER2", the entry
// count, then one 32-byte entry per file (offset and size in 2048-byte
// sectors, two 16-bit size fields, a 24-byte name). It is decoded from bytes,
// and only a directory whose every entry lies in the file after the directory
// is accepted, so the archive may follow the entries without checking them again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct ImgDirectory {
    static constexpr uint32_t kSectorSize = 2048;
    static constexpr uint32_t kHeaderSize = 8;
    static constexpr uint32_t kEntrySize = 32;
    static constexpr size_t kNameFieldSize = 24;

    struct Entry {
        uint32_t offset = 0;  // sectors from the start of the archive
        uint32_t size = 0;    // sectors
        std::array<char, kNameFieldSize> name{};  // as stored, zero-padded

        // The name up to its first zero, as the game reads it.
        std::string Name() const;
        bool operator==(const Entry&) const = default;
    };

    // The entry count, from the archive's first bytes (kHeaderSize of them,
    // fewer when the file is shorter). Error when they are too few or the
    // signature is wrong.
    static uint32_t DecodeHeader(std::span<const std::byte> header);

    // Bytes from the start of the archive to the end of a directory of `count` entries.
    static uint64_t SizeFor(uint64_t count);

    // Decodes the directory from the first bytes of an archive of `fileSize`
    // bytes; `bytes` holds the whole directory, or the directory is refused as
    // unreadable. Error when an entry with data reaches past the last sector
    // of the file or starts inside the directory. A size of 0 in the first
    // size field means the second one holds it.
    static std::vector<Entry> Decode(std::span<const std::byte> bytes, uint64_t fileSize);

    // The header and the entries; the first size field carries the size, the
    // second stays 0 (sizes never reach 65,536 sectors here).
    static std::vector<std::byte> Encode(std::span<const Entry> entries);
};
