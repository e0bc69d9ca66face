/*
 * Checks conversion between UTF-8 and the platform's wide strings: well-formed text goes both ways
 * and back unchanged, while ill-formed UTF-8 and lone surrogates are refused by the strict calls
 * yet still give text through the lossy ones. Expected wide strings are built from code points by
 * wideOf, so one case list serves a two-byte wchar_t and a four-byte one alike.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace {

struct Valid {
    const char* utf8;
    std::u32string codePoints;
};

// Where wchar_t has two bytes, code points above U+FFFF become a surrogate pair: U+1F697 minus
// 0x10000 is 0xF697, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x297 = 0xDE97; elsewhere each
// code point is stored as it is.
std::wstring wideOf(const std::u32string& codePoints) {
    std::wstring w;
    for (char32_t c : codePoints) {
        if (sizeof(wchar_t) == 2 && c >= 0x10000) {
            w.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
            w.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            w.push_back(static_cast<wchar_t>(c));
        }
    }
    return w;
}

TEST(TextEncoding, RoundTripsWellFormedText) {
    const Valid cases[] = {
        {"", U""},
        {"infernus.dff", U"infernus.dff"},
        {"\xD0\x90\xD0\xB4\xD0\xBC\xD0\xB8\xD1\x80\xD0\xB0\xD0\xBB", U"\u0410\u0434\u043C\u0438\u0440\u0430\u043B"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x9A\x97", U"\U0001F697"},
        {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    };
    for (const auto& c : cases) {
        const auto wide = platform::utf8ToWide(c.utf8);
        // ASSERT ends the test at the first refused case, so the comparison never dereferences a
        // failed result.
        ASSERT_TRUE(wide) << c.utf8;
        EXPECT_EQ(*wide, wideOf(c.codePoints)) << c.utf8;
        // Converting back must give the original bytes exactly, proving the round trip.
        EXPECT_EQ(platform::wideToUtf8(*wide), std::string(c.utf8));
    }
}

TEST(TextEncoding, RefusesIllFormedUtf8) {
    const char* cases[] = {
        "\x80",              // lone continuation byte
        "\xC0\xAF",          // overlong slash
        "\xE0\x80\xAF",      // overlong slash, three bytes
        "\xED\xA0\x80",      // encoded surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xE2\x82",          // truncated at the end
        "\xE2\x28\xA1",      // continuation byte missing
        "\xFF",              // never valid
        "abc\xC3",           // truncated after valid text
    };
    for (const char* c : cases) {
        EXPECT_FALSE(platform::utf8ToWide(c)) << "accepted " << testing::PrintToString(std::string(c));
        // The lossy form still returns nonempty text for each refused input instead of failing.
        EXPECT_FALSE(platform::utf8ToWideLossy(c).empty());
    }
}

TEST(TextEncoding, RefusesUnpairedSurrogates) {
    const std::wstring lone(1, static_cast<wchar_t>(0xD800));
    // The strict form refuses an unpaired high surrogate both alone and between letters; the lossy
    // form keeps the "a" and puts a three-byte sequence in the surrogate's place.
    EXPECT_FALSE(platform::wideToUtf8(lone));
    EXPECT_FALSE(platform::wideToUtf8(L"a" + lone + L"b"));
    EXPECT_EQ(platform::wideToUtf8Lossy(L"a" + lone), "a\xEF\xBF\xBD");
}

}  // namespace
