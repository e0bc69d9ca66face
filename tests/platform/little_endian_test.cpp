/*
 * Checks the little-endian helpers on each row of kCases: reads assemble values low byte first,
 * writes store them back byte for byte, and appendLe32 adds four bytes after what a vector already
 * holds. checkEveryCase repeats every row for char, unsigned char and std::byte, and a last test
 * shows that writes touch no byte outside their own width.
 */
#include "platform/little_endian.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using platform::appendLe32;
using platform::readLe16;
using platform::readLe32;
using platform::writeLe16;
using platform::writeLe32;

struct Case {
    std::array<uint8_t, 4> bytes;
    uint16_t first16;
    uint32_t value32;
};

// Bytes with the top bit set are where a char buffer would sign-extend.
constexpr Case kCases[] = {
    {{0x01, 0x02, 0x03, 0x04}, 0x0201, 0x04030201},
    {{0xFF, 0xFE, 0xFD, 0xFC}, 0xFEFF, 0xFCFDFEFF},
    {{0x80, 0x00, 0x00, 0x00}, 0x0080, 0x00000080},
    {{0x00, 0x80, 0x00, 0x80}, 0x8000, 0x80008000},
    {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFF, 0xFFFFFFFF},
    {{0x00, 0x00, 0x00, 0x00}, 0x0000, 0x00000000},
};

// For char, a table byte such as 0xFF may become a negative value, which the reads must still
// treat as 0xFF.
template <class Byte>
std::array<Byte, 4> as(const std::array<uint8_t, 4>& bytes) {
    std::array<Byte, 4> out{};
    for (size_t i = 0; i < 4; ++i) out[i] = static_cast<Byte>(bytes[i]);
    return out;
}

template <class Byte>
void checkEveryCase(const char* type) {
    SCOPED_TRACE(type);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value32);
        const auto bytes = as<Byte>(c.bytes);
        EXPECT_EQ(readLe16(bytes.data()), c.first16);
        // The upper 16 bits come from the last two bytes: for 01 02 03 04, 0x04030201 >> 16 is
        // 0x0403.
        EXPECT_EQ(readLe16(bytes.data() + 2), static_cast<uint16_t>(c.value32 >> 16));
        EXPECT_EQ(readLe32(bytes.data()), c.value32);

        std::array<Byte, 4> written{};
        writeLe32(written.data(), c.value32);
        EXPECT_EQ(written, bytes);
        written = {};
        writeLe16(written.data(), c.first16);
        writeLe16(written.data() + 2, static_cast<uint16_t>(c.value32 >> 16));
        EXPECT_EQ(written, bytes);

        // One zero byte already in the vector must survive, so appending cannot start at index 0.
        std::vector<Byte> appended(1, Byte{});
        appendLe32(appended, c.value32);
        ASSERT_EQ(appended.size(), 5u);
        EXPECT_EQ(readLe32(appended.data() + 1), c.value32);
        EXPECT_EQ(appended[0], Byte{});
    }
}

TEST(LittleEndian, ReadsAndWritesEveryByteType) {
    checkEveryCase<char>("char");
    checkEveryCase<unsigned char>("unsigned char");
    checkEveryCase<std::byte>("std::byte");
}

TEST(LittleEndian, WritesOnlyItsOwnBytes) {
    std::string buffer(8, '*');
    writeLe32(buffer.data() + 2, 0);
    writeLe16(buffer.data() + 6, 0);
    EXPECT_EQ(buffer, std::string("**\0\0\0\0\0\0", 8));
    writeLe16(buffer.data() + 1, 0xFFFF);
    EXPECT_EQ(buffer, std::string("*\xFF\xFF\0\0\0\0\0", 8));
}

}  // namespace
