/*
 * Checks hexText on fixed bytes, including empty input and bytes with the top bit set, and checks
 * that secureRandomHex(16) gives lowercase hex text of the right length that differs between two
 * calls.
 */
#include "platform/hex_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/secure_random.h"

namespace {

TEST(HexText, TwoLowerCaseDigitsPerByteHighNibbleFirst) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {std::string("\x00", 1), "00"},
        {"\x0a\xa0", "0aa0"},
        {"\xff\x7f\x80\x01", "ff7f8001"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::hexText(c.bytes.data(), c.bytes.size()), c.text);
}

TEST(HexText, RandomIdentifiersHaveTheirLengthAndDiffer) {
    const auto first = platform::secureRandomHex(16);
    const auto second = platform::secureRandomHex(16);
    ASSERT_TRUE(first && second);
    // Sixteen bytes at two digits each make 32 characters.
    EXPECT_EQ(first->size(), 32u);
    EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(*first, *second);
}

}  // namespace
