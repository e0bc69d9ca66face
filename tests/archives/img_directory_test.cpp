/*
 * Checks how ImgDirectory::Decode accepts or rejects a directory. The directory is a "VER2" tag, a
 * little-endian 32-bit entry count, then 32-byte entries. directoryOf builds those bytes by hand,
 * so a bad count or bad entry can be written on purpose. errorOf runs Decode and turns the outcome
 * into the error text, or "" when Decode accepts. The tables pair each layout with the text Decode
 * must give, and a last check runs Encode's output back through Decode.
 */
#include "archives/img_directory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "errors/error.h"
#include "platform/little_endian.h"

namespace {

using Bytes = std::vector<std::byte>;
// Entry offsets and sizes count in these 2048-byte sectors, and the file size is compared in whole
// sectors.
constexpr uint32_t kSector = 2048;

// One entry's numeric fields as written on disk; the cases show a size in secondSize alone is
// checked against the file's end too.
struct RawEntry {
    uint32_t offset;
    uint16_t firstSize;
    uint16_t secondSize;
};

// A directory laid out field by field, independently of Encode; `count` is
// what the header claims, whatever the entries given.
Bytes directoryOf(const std::vector<RawEntry>& entries, uint32_t count) {
    Bytes b = {std::byte{'V'}, std::byte{'E'}, std::byte{'R'}, std::byte{'2'}};
    platform::appendLe32(b, count);
    for (const RawEntry& e : entries) {
        const size_t at = b.size();
        // Each entry takes 32 bytes: offset at 0, the two sizes at 4 and 6, the name from 8;
        // resize zero-fills, so the name is 'f' then zero bytes.
        b.resize(at + 32);
        platform::writeLe32(b.data() + at, e.offset);
        platform::writeLe16(b.data() + at + 4, e.firstSize);
        platform::writeLe16(b.data() + at + 6, e.secondSize);
        b[at + 8] = std::byte{'f'};
    }
    return b;
}

// A "" result means Decode accepted the bytes; only Error is caught, so any other exception
// escapes and fails the test.
std::string errorOf(const Bytes& bytes, uint64_t fileSize) {
    try {
        ImgDirectory::Decode(bytes, fileSize);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

// An entry's data must lie inside the file's sectors and after the whole
// directory; the sizes and offsets are sectors, so their bytes pass 32 bits
// long before the fields do.
TEST(ImgDirectory, EntriesMustLieBetweenTheDirectoryAndTheEnd) {
    const std::string outside = "IMG archive entry points outside the file";
    const std::string overlaps = "IMG archive entry overlaps the directory";
    struct Case {
        const char* what;
        RawEntry entry;
        uint32_t entries;  // the tested one, then entries without data
        uint64_t fileSize;
        std::string error;
    };
    const Case cases[] = {
        {"ends at the end of the file", {1, 2, 0}, 1, 3 * kSector, ""},
        {"ends a sector past the end", {1, 3, 0}, 1, 3 * kSector, outside},
        {"ends in the file's last, partial sector", {1, 2, 0}, 1, 2 * kSector + 1, ""},
        {"ends where the file's last sector is missing", {1, 2, 0}, 1, 2 * kSector, outside},
        {"size in the second field, past the end", {1, 0, 3}, 1, 3 * kSector, outside},
        {"offset whose bytes pass 32 bits", {0x00200001, 1, 0}, 1, 3 * kSector, outside},
        {"end in sectors passes 32 bits", {0xFFFFFFFF, 2, 0}, 1, 3 * kSector, outside},
        {"starts in the first sector", {0, 1, 0}, 1, 3 * kSector, overlaps},
        {"starts after a directory filling its first sector", {1, 1, 0}, 63, 3 * kSector, ""},
        {"starts in the directory's second sector", {1, 1, 0}, 64, 3 * kSector, overlaps},
        {"starts after a directory reaching its second sector", {2, 1, 0}, 64, 3 * kSector, ""},
        {"no data, offset anywhere", {0xFFFFFFFF, 0, 0}, 1, 3 * kSector, ""},
    };
    // With an 8-byte header and 32-byte entries, 63 entries end at byte 2024, inside sector 0,
    // while 64 end at 2056, in sector 1. Sector 1 is then the directory's, so an entry there
    // overlaps. A file of 2*2048+1 bytes counts as 3 sectors, so an entry ending at sector 3 still
    // fits. Offset 0x00200001 is 0x100000800 bytes, which wraps to 0x800 in 32 bits and would look
    // inside the file.
    for (const Case& c : cases) {
        // Filler entries are all zero: no data, so their offset 0 is never checked and only the
        // tested entry can fail.
        std::vector<RawEntry> entries(c.entries, RawEntry{0, 0, 0});
        entries[0] = c.entry;
        EXPECT_EQ(errorOf(directoryOf(entries, c.entries), c.fileSize), c.error) << c.what;
    }
}

// The directory needs 8 + 32*count bytes, and they must fit both in the given bytes and in
// fileSize. One entry needs 40 bytes, so fileSize 39 fails. A count of 2 needs 72 bytes, but only
// 40 are given.
TEST(ImgDirectory, DirectoryMustFitTheFileAndTheBytes) {
    const std::string unreadable = "Can't read file info from ING archive";
    const Bytes headerOnly = directoryOf({}, 0);
    struct Case {
        const char* what;
        Bytes bytes;
        uint64_t fileSize;
        std::string error;
    };
    const Case cases[] = {
        {"directory is the whole file", directoryOf({{0, 0, 0}}, 1), 40, ""},
        {"file one byte shorter than the directory", directoryOf({{0, 0, 0}}, 1), 39, unreadable},
        {"bytes hold one entry of two", directoryOf({{0, 0, 0}}, 2), kSector, unreadable},
        // 32 times this count is 2^32: a 32-bit size would find an empty directory.
        {"count whose directory size passes 32 bits", directoryOf({}, 0x08000000), kSector, unreadable},
        {"header without its count", Bytes(headerOnly.begin(), headerOnly.end() - 1), kSector,
         "Can't get count of files in IMG archive"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.bytes, c.fileSize), c.error) << c.what;
}

// Three entries go through Encode and back through Decode. They cover a short name, a 24-byte name
// with no terminator, and a name with bytes after its zero.
TEST(ImgDirectory, DecodesWhatItEncodes) {
    std::vector<ImgDirectory::Entry> entries(3);
    entries[0] = {1, 2, {}};
    std::memcpy(entries[0].name.data(), "a.dff", 5);
    entries[1] = {3, 0xFFFF, {}};
    entries[1].name.fill('n');  // all 24 bytes, no terminator
    entries[2] = {0, 0, {}};
    std::memcpy(entries[2].name.data(), "x\0kept", 6);  // bytes after the zero are kept as stored
    const Bytes bytes = ImgDirectory::Encode(entries);
    ASSERT_EQ(bytes.size(), ImgDirectory::SizeFor(3));
    // The largest end among the entries is 3 + 0xFFFF = 0x10002 sectors, so this file size fits
    // every entry exactly and rejects none.
    EXPECT_EQ(ImgDirectory::Decode(bytes, uint64_t{0x10002} * kSector), entries);
    // With no zero byte, Name() takes all 24 bytes rather than reading past the array.
    EXPECT_EQ(entries[1].Name(), std::string(24, 'n'));
}

}  // namespace
