/*
 * Tests InstallerConfiguration, which parses a mod description, given as XML bytes, when it is
 * constructed. Its getters return the game, category and mod aliases, the mod id, the replace
 * parameter, the files to copy and the line edits. A document that does not parse fails in the
 * constructor with "Open XML failure". A missing section or value is reported only when the getter
 * that needs it is called, and errorOf compares these errors by message.
 */
#include "install/installer_configuration.h"

#include <gtest/gtest.h>

#include <functional>

#include "errors/error.h"
#include "support/fixtures.h"
#include "support/exceptions.h"

namespace {

// Copies the text into the byte vector that the constructor takes.
std::vector<char> bytes(const std::string& text) { return std::vector<char>(text.begin(), text.end()); }


TEST(InstallerConfiguration, ReadsTheFullDescription) {
    InstallerConfiguration c(readFixture("description_full.xml"));
    EXPECT_EQ(c.GetGameAlias(), "gta-san-andreas");
    EXPECT_EQ(c.GetGameType(), kGtaSanAndreas);
    EXPECT_EQ(c.GetCategoryAlias(), "cars");
    EXPECT_EQ(c.GetModAlias(), "admiral-classic");
    EXPECT_EQ(c.GetModId(), "m1");
    EXPECT_EQ(c.GetReplaceParameter(), "admiral");

    // Files keep their document order, and GetFileCount agrees with the list.
    const auto files = c.GetFiles();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].source, "admiral.dff");
    EXPECT_EQ(files[0].path, "models\\gta3.img\\admiral.dff");
    EXPECT_EQ(files[2].path, "readme_admiral.txt");
    EXPECT_EQ(c.GetFileCount(), 3u);

    const auto edits = c.GetLineEdits();
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].path, "data\\vehicles.ide");
    EXPECT_EQ(edits[0].searchType, "SEARCH_LINE_STARTING_WITH");
    EXPECT_EQ(edits[0].actionType, "LINE_REPLACE");
    EXPECT_EQ(edits[0].searchString, "445, admiral");
    EXPECT_EQ(edits[1].actionString, "ADMIRAL 1650.0 3851.4 2.0");
    EXPECT_EQ(c.GetLineEditCount(), 2u);
}

TEST(InstallerConfiguration, SectionsAtTheTopLevelWithoutData) {
    // Sections are found at the top level even without a data element, and the mod id comes from
    // the id attribute.
    InstallerConfiguration c(bytes("<game><alias>gta-3</alias></game><mod id=\"7\"><alias>x</alias></mod>"));
    EXPECT_EQ(c.GetGameType(), kGta3);
    EXPECT_EQ(c.GetModId(), "7");
    // Absent files and strings sections give empty lists here, while the count getters throw for
    // the same absence.
    EXPECT_TRUE(c.GetFiles().empty());
    EXPECT_TRUE(c.GetLineEdits().empty());
    EXPECT_EQ(c.GetReplaceParameter(), "");
}

TEST(InstallerConfiguration, GameAliasesMapToCodes) {
    // Alias matching is exact and case-sensitive; an unknown or empty alias gives kUnknownGame
    // rather than an error.
    const std::pair<const char*, GameType> cases[] = {
        {"gta-san-andreas", kGtaSanAndreas}, {"gta-vice-city", kGtaViceCity}, {"gta-4", kGta4},
        {"gta-3", kGta3}, {"gta-5", kGta5}, {"GTA-SAN-ANDREAS", kUnknownGame}, {"", kUnknownGame}};
    for (const auto& [alias, code] : cases) {
        InstallerConfiguration c(bytes(std::string("<data><game><alias>") + alias + "</alias></game></data>"));
        EXPECT_EQ(c.GetGameType(), code) << alias;
    }
}

TEST(InstallerConfiguration, ReportsWhatIsMissing) {
    struct Case {
        const char* xml;
        std::function<void(InstallerConfiguration&)> read;
        const char* message;
    };
    // Each entry pairs a document with the getter that must fail on it and the exact message. A
    // file entry without a path and a string entry without an action string are both rejected.
    const Case cases[] = {
        {"<data/>", [](auto& c) { c.GetGameAlias(); }, "Select XML section \"game\" failure"},
        {"<data><game/></data>", [](auto& c) { c.GetGameAlias(); }, "Can't get the game alias"},
        {"<data/>", [](auto& c) { c.GetCategoryAlias(); }, "Can't select the category section from xml"},
        {"<data><category/></data>", [](auto& c) { c.GetCategoryAlias(); }, "Can't get the alias from xml"},
        {"<data/>", [](auto& c) { c.GetModAlias(); }, "Can't select the mod section"},
        {"<data/>", [](auto& c) { c.GetModId(); }, "Can't select the mod section"},
        {"<data><mod/></data>", [](auto& c) { c.GetModAlias(); }, "Can't select the mod alias"},
        {"<data><files><file><source>a</source></file></files></data>", [](auto& c) { c.GetFiles(); },
         "Can't read data from configuration"},
        {"<data><strings><string><path>p</path><search-type>t</search-type><action-type>a</action-type>"
         "<search-string>s</search-string></string></strings></data>",
         [](auto& c) { c.GetLineEdits(); }, "Incorrect XML when reading the strings section"},
        {"<data/>", [](auto& c) { c.GetFileCount(); }, "Can't select the files section"},
        {"<data/>", [](auto& c) { c.GetLineEditCount(); }, "Can't select the string section"},
    };
    for (const auto& c : cases) {
        InstallerConfiguration configuration(bytes(c.xml));
        // The document itself parses; the error comes only from the getter call.
        EXPECT_EQ(errorOf([&] { c.read(configuration); }), c.message) << c.xml;
    }
}

TEST(InstallerConfiguration, EmptySectionsCountZero) {
    // Sections that are present but empty count zero, and a comment is not counted as an entry.
    InstallerConfiguration c(bytes("<data><files/><strings><!-- none --></strings></data>"));
    EXPECT_EQ(c.GetFileCount(), 0u);
    EXPECT_EQ(c.GetLineEditCount(), 0u);
}

TEST(InstallerConfiguration, RefusesDocumentsThatDoNotParse) {
    std::string nested;
    // 100000 levels of nesting are refused whether or not they are closed. So are empty input,
    // plain text, an unclosed element and a document holding only a comment.
    for (int i = 0; i < 100000; ++i) nested += "<a>";
    std::string nestedClosed = nested;
    for (int i = 0; i < 100000; ++i) nestedClosed += "</a>";
    const std::string cases[] = {"", "plain text", "<data><mod></data>", "<!-- only a comment -->", nested,
                                 nestedClosed};
    for (const auto& xml : cases)
        EXPECT_EQ(errorOf([&] { InstallerConfiguration c(bytes(xml)); }), "Open XML failure") << xml.substr(0, 30);
}

TEST(InstallerConfiguration, ModeratelyNestedDocumentsStillParse) {
    std::string xml = "<data><game><alias>gta-san-andreas</alias></game>";
    // One hundred levels still parse, and a '<' quoted in an attribute or inside CDATA is not
    // taken as a tag.
    for (int i = 0; i < 100; ++i) xml += "<x a=\"<not a tag>\">";
    for (int i = 0; i < 100; ++i) xml += "</x>";
    xml += "<![CDATA[<<<<]]></data>";
    EXPECT_EQ(InstallerConfiguration(bytes(xml)).GetGameAlias(), "gta-san-andreas");
}

}  // namespace
