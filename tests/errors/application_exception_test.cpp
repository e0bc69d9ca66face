/*
 * Tests ApplicationException, the message text errorMessageText builds from it, and buildHelpLink.
 * buildHelpLink makes the error page address on kPublisherHost from the error name, the game and
 * an optional mod id.
 */
#include "errors/application_exception.h"

#include <gtest/gtest.h>

#include "errors/help_link.h"

namespace {

TEST(ApplicationException, CarriesItsFourFields) {
    const ApplicationException e(L"RegistryException", L"REGISTRY_OPEN_KEY", L"Cannot open the key",
                                 L"Software\\Gearsmithy");
    // what() returns the fixed class name rather than the message. The message puts the name after
    // "Name:\t" and, after "About:\t", the description, one space, then the info.
    EXPECT_STREQ(e.what(), "ApplicationException");
    EXPECT_EQ(e.type, L"RegistryException");
    EXPECT_EQ(errorMessageText(e), L"Name:\tREGISTRY_OPEN_KEY\n\nAbout:\tCannot open the key Software\\Gearsmithy");
}

TEST(ApplicationException, MessageKeepsTheSpaceBeforeAnEmptyInfo) {
    const ApplicationException e(L"T", L"GAME_RUNNING", L"The game is running", L"");
    // The space between description and info is kept even when info is empty, so the text ends in
    // a space.
    EXPECT_EQ(errorMessageText(e), L"Name:\tGAME_RUNNING\n\nAbout:\tThe game is running ");
}

TEST(HelpLink, BuildsTheErrorPageAddress) {
    struct Case {
        const wchar_t* name;
        std::optional<std::wstring> modId;
        std::wstring query;
    };
    // The lowered error name is both utm_campaign and the anchor. utm_term appears only when a mod
    // id is given, and it comes after utm_content.
    const Case cases[] = {
        {L"REGISTRY_OPEN_KEY", L"m1-admiral",
         L"utm_campaign=registry_open_key&utm_content=gta-san-andreas&utm_term=m1-admiral#registry_open_key"},
        {L"XML_GAME_INVALID", std::nullopt,
         L"utm_campaign=xml_game_invalid&utm_content=gta-san-andreas#xml_game_invalid"},
        {L"SOME_CODE_2_X", std::nullopt, L"utm_campaign=some_code_2_x&utm_content=gta-san-andreas#some_code_2_x"},
    };
    for (const auto& c : cases) {
        const std::wstring expected = std::wstring(L"http://") + kPublisherHost +
                                      L"/en/errors?utm_source=installer&utm_medium=error&" + c.query;
        EXPECT_EQ(buildHelpLink(c.name, L"gta-san-andreas", c.modId), expected);
    }
}

TEST(HelpLink, LowersOnlyAsciiLetters) {
    const std::wstring link = buildHelpLink(L"A\u00C9Z_9", L"g", std::nullopt);
    EXPECT_NE(link.find(L"utm_campaign=a\u00C9z_9&"), std::wstring::npos) << link;
}

}  // namespace
