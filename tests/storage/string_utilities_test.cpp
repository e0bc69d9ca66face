/*
 * Tests StringUtilities conversion between UTF-8 std::string and std::wstring: a round trip of
 * non-ASCII text, and the ApplicationException type, name and info raised for input that is not
 * valid UTF-8 or holds an unpaired surrogate.
 */
#include "storage/string_utilities.h"

#include <gtest/gtest.h>

#include "errors/application_exception.h"

namespace {

TEST(StringUtilities, ConvertsBothWays) {
    const std::string utf8 = "Gro\xC3\x9F \xD0\xB3\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB4";
    const std::wstring wide = StringUtilities::FromStringToWstring(utf8);
    EXPECT_EQ(wide, L"Gro\u00DF \u0433\u043E\u0440\u043E\u0434");
    EXPECT_EQ(StringUtilities::FromWstringToString(wide), utf8);
}

TEST(StringUtilities, RefusesInvalidUtf8WithItsCode) {
    try {
        StringUtilities::FromStringToWstring("caf\xE9");
        FAIL() << "Latin-1 text was accepted as UTF-8";
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.type, L"StringUtilitiesException");
        EXPECT_EQ(e.name, L"STRING_UTILITIES_FROM_STRING_TO_WSTRING");
        EXPECT_EQ(e.info, L"(the source string must be in UTF-8)");
    }
}

TEST(StringUtilities, RefusesUnpairedSurrogateWithItsCode) {
    try {
        // A lone low surrogate with nothing before it cannot be encoded in UTF-8.
        StringUtilities::FromWstringToString(std::wstring(1, static_cast<wchar_t>(0xDC00)));
        FAIL() << "an unpaired surrogate was converted";
    } catch (const ApplicationException& e) {
        EXPECT_EQ(e.name, L"STRING_UTILITIES_FROM_WSTRING_TO_STRING");
    }
}

}  // namespace
