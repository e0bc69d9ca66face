/*
 * Checks XMLData, which parses a byte buffer of a description and answers getters, some of them
 * per language. Most tests read a full fixture file. The others build small documents to show the
 * edge cases: missing languages give empty strings, a marked preamble is skipped, text ends at the
 * first zero byte, the uninstaller mark counts only at the top level, and every parse failure ends
 * in one ApplicationException.
 */
#include "description/xml_data.h"

#include <gtest/gtest.h>

#include "errors/application_exception.h"
#include "support/fixtures.h"

namespace {

// Copies the characters without a terminating zero, so the buffer holds exactly the text.
std::vector<char> bytes(const std::string& text) { return std::vector<char>(text.begin(), text.end()); }

// Reads the fixture again on every call, so tests share no parsed state.
XMLData full() { return XMLData(readFixture("description_full.xml")); }

TEST(XMLData, ReadsEveryField) {
    XMLData d = full();
    EXPECT_EQ(d.GetModId(), L"m1");
    EXPECT_EQ(d.GetModAlias(), L"admiral-classic");
    EXPECT_EQ(d.GetPublished(), L"2026-11-30");
    EXPECT_EQ(d.GetModName(L"ru"), L"\u0410\u0434\u043C\u0438\u0440\u0430\u043B \u00AB\u041A\u043B\u0430\u0441\u0441\u0438\u043A\u00BB");
    EXPECT_EQ(d.GetModText(L"en"), L"A classic sedan & more.\nNo handling changes.");
    // For a language with text, the description and the text are the same string.
    EXPECT_EQ(d.GetModDescription(L"en"), d.GetModText(L"en"));
    EXPECT_EQ(d.GetDomain(L"en"), L"www.gearsmithy.net");
    EXPECT_EQ(d.GetUserName(), L"modder42");
    EXPECT_EQ(d.GetGameAlias(), L"gta-san-andreas");
    EXPECT_EQ(d.GetCategoryAlias(), L"cars");
    EXPECT_EQ(d.GetReplaceParameter(), L"admiral");
    EXPECT_FALSE(d.IsUninstaller());

    const auto game = d.GetGameTexts(L"ru");
    EXPECT_EQ(game.at(L"alias"), L"gta-san-andreas");
    EXPECT_EQ(game.at(L"header"), L"GTA \u0421\u0430\u043D \u0410\u043D\u0434\u0440\u0435\u0430\u0441");
    EXPECT_EQ(game.at(L"anchor"), L"\u0412\u0441\u0435 \u043C\u043E\u0434\u044B");
    const auto category = d.GetCategoryTexts(L"ru");
    EXPECT_EQ(category.at(L"alias"), L"cars");
    // A category with no header in the fixture gives an empty string rather than a missing key.
    EXPECT_EQ(category.at(L"header"), L"");
}

TEST(XMLData, LanguageWithoutTextGivesEmptyStrings) {
    XMLData d = full();
    EXPECT_EQ(d.GetModName(L"de"), L"");
    EXPECT_EQ(d.GetModText(L"de"), L"");
    // Author entries are still returned for a language without text, with an empty role.
    EXPECT_EQ(d.GetAuthors(L"de").at(0).role, L"");
}

TEST(XMLData, ListsAuthorsAndOnlyTheFirstScreenshotContainer) {
    XMLData d = full();
    const auto authors = d.GetAuthors(L"en");
    // The comment between the two authors is not an author.
    ASSERT_EQ(authors.size(), 2u);
    EXPECT_EQ(authors[0].name, L"Ivan");
    EXPECT_EQ(authors[0].email, L"ivan@example.org");
    EXPECT_EQ(authors[0].www, L"ivan.example.org");
    EXPECT_EQ(authors[0].role, L"Model");
    EXPECT_EQ(authors[1].name, L"Ana");
    EXPECT_EQ(authors[1].email, L"");
    EXPECT_EQ(authors[1].role, L"");
    // Only the paths in the first screenshot container are returned, in the order of the document.
    EXPECT_EQ(d.GetScreenshots(), (std::vector<std::wstring>{L"shots/front.jpg", L"side.png"}));
}

TEST(XMLData, ModStringsGathersTheSingleGetters) {
    XMLData d = full();
    const ModStrings s = d.GetModStrings(L"en");
    EXPECT_EQ(s.id, L"m1");
    EXPECT_EQ(s.domain, L"www.gearsmithy.net");
    EXPECT_EQ(s.alias, L"admiral-classic");
    EXPECT_EQ(s.user, L"modder42");
    EXPECT_EQ(s.name, L"Admiral Classic");
    EXPECT_EQ(s.text, d.GetModText(L"en"));
    // GetModStrings leaves published empty even though GetPublished returns a value for the same
    // document.
    EXPECT_EQ(s.published, L"");
    EXPECT_EQ(s.game.at(L"header"), L"GTA San Andreas");
    EXPECT_EQ(s.category.at(L"anchor"), L"All cars");
    EXPECT_EQ(s.authors.size(), 2u);
}

TEST(XMLData, EmptyDocumentParts) {
    XMLData d(bytes("<data><parameters><authors/></parameters><screenshots></screenshots></data>"));
    EXPECT_TRUE(d.GetAuthors(L"en").empty());
    EXPECT_TRUE(d.GetScreenshots().empty());
    EXPECT_EQ(d.GetModId(), L"");
    // An empty document still fills the alias key of the game texts, with an empty value.
    EXPECT_EQ(d.GetGameTexts(L"en").at(L"alias"), L"");
}

TEST(XMLData, SkipsTheMarkedPreamble) {
    const std::string doc = "<data><user><name>u</name></user></data>";
    // The marked buffer carries 100 bytes before the document: the two-byte mark and 98 fill
    // bytes.
    std::string marked = "x!" + std::string(98, '#') + doc;
    EXPECT_EQ(XMLData(bytes(marked)).GetUserName(), L"u");
    EXPECT_EQ(XMLData(bytes(doc)).GetUserName(), L"u");
    // Starts with the mark but is too short to hold the preamble, so construction throws.
    EXPECT_THROW(XMLData(bytes("x!short")), ApplicationException);
}

TEST(XMLData, TextEndsAtTheFirstZeroByte) {
    std::string padded = "<data><user><name>u</name></user></data>";
    // The seven zero bytes end the text, so the malformed tail after them is never parsed.
    padded += std::string(7, '\0') + "garbage<<<";
    EXPECT_EQ(XMLData(bytes(padded)).GetUserName(), L"u");
}

TEST(XMLData, UninstallerMarkAtTheTopLevel) {
    // Several top-level elements are accepted; the mark counts as first or as a later sibling, but
    // not when nested inside data.
    EXPECT_TRUE(XMLData(bytes("<uninstaller path=\"C:\\\\g\"/><files/><strings/>")).IsUninstaller());
    EXPECT_TRUE(XMLData(bytes("<data/><uninstaller/>")).IsUninstaller());
    EXPECT_FALSE(XMLData(bytes("<data><uninstaller/></data>")).IsUninstaller());
}

TEST(XMLData, RefusesWhatDoesNotParse) {
    std::string nested;
    for (int i = 0; i < 20000; ++i) nested += "<a>";
    // All six buffers must fail the same way: empty, only zero bytes, an unclosed tag, plain text,
    // a byte that is not valid UTF-8, and nesting 20000 levels deep.
    const std::string cases[] = {
        "",
        std::string(16, '\0'),
        "<data><mod></data>",
        "just text",
        "<data>caf\xE9</data>",  // Latin-1, not UTF-8
        nested,
    };
    for (const auto& c : cases) {
        try {
            XMLData d{bytes(c)};
            // Shows at most the first 40 characters of a buffer that wrongly parsed.
            ADD_FAILURE() << "parsed " << testing::PrintToString(c.substr(0, 40));
        } catch (const ApplicationException& e) {
            EXPECT_EQ(e.type, L"XmlDataException");
            EXPECT_EQ(e.name, L"XML_PARSING_ERROR");
            EXPECT_EQ(e.text, L"Cannot parse xml data");
        }
    }
}

TEST(XMLData, HugeTextIsRead) {
    // 4 MiB of text inside the nested texts elements must come back whole.
    const std::string big(4 * 1024 * 1024, 'x');
    XMLData d(bytes("<data><mod><texts><texts><en>" + big + "</en></texts></texts></mod></data>"));
    EXPECT_EQ(d.GetModText(L"en").size(), big.size());
}

}  // namespace
