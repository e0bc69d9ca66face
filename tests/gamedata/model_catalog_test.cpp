/*
 * Tests the model catalog. defaultLine gives a model's stock San Andreas line by exact key.
 * modelEntries lists 262 entries in page order, with name, imageID, category and tag. modelKind
 * maps a name to its kind. The name tables cover six languages. The last tests load the
 * vehicles.ide and default.ide fixtures and check that each catalog line finds its stock line with
 * a Strings search and splits into the columns the editors read.
 */
#include "gamedata/model_catalog.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "errors/error.h"
#include "fixtures.h"
#include "gamedata/column_helpers.h"
#include "gamedata/strings.h"
#include "platform/text_encoding.h"
#include "support/temp_folder.h"

namespace {

using gamedata::defaultLine;
using gamedata::kGameSanAndreas;

TEST(ModelCatalog, DefaultLinesOfTheTellingRows) {
    EXPECT_EQ(defaultLine(kGameSanAndreas, L"admiral"), "445, \tadmiral, \tadmiral, \tcar, \t\tADMIRAL, \tADMIRAL");
    // The 9mm line has seven comma-separated columns, so index 6 is the last one and index 7
    // throws.
    EXPECT_EQ(defaultLine(kGameSanAndreas, L"9mm"), "346, colt45, colt45, colt45, 1, 30, 0");
    EXPECT_EQ(getField(defaultLine(kGameSanAndreas, L"9mm"), 1), "colt45");
    EXPECT_EQ(getField(defaultLine(kGameSanAndreas, L"9mm"), 6), "0");
    EXPECT_THROW(getField(defaultLine(kGameSanAndreas, L"9mm"), 7), Error);
    // Keys compare exactly; unknown keys give an empty line.
    EXPECT_EQ(defaultLine(kGameSanAndreas, L"Admiral"), "");
    EXPECT_EQ(defaultLine(kGameSanAndreas, L""), "");
    try {
        // Only the San Andreas game is known; game 1 throws "No such game".
        defaultLine(1, L"admiral");
        FAIL() << "another game must be refused";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "No such game");
    }
}

TEST(ModelCatalog, KindsHaveTheirFixedCounts) {
    std::map<std::string, int> counts;
    for (const auto& entry : gamedata::modelEntries()) ++counts[gamedata::modelKind(entry.at(L"name"))];
    // The counts add up to 262, the number of entries. The two with an empty kind are launch and
    // rc goblin.
    const std::map<std::string, int> expected = {
        {"WEAPON", 50}, {"PASSANGER", 84}, {"TRUCK", 28}, {"JEEP", 17}, {"OTHER", 32}, {"BIKE", 10},
        {"BMX", 3},     {"BOAT", 8},       {"HELI", 8},   {"PLANE", 14}, {"TRAIN", 6}, {"", 2}};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(gamedata::modelKind(L"launch"), "");
    EXPECT_EQ(gamedata::modelKind(L"rc goblin"), "");
    EXPECT_EQ(gamedata::modelKind(L"admiral"), "PASSANGER");
}

TEST(ModelCatalog, EntriesInPageOrderWithTagsOnEveryVehicle) {
    const auto& entries = gamedata::modelEntries();
    ASSERT_EQ(entries.size(), 262u);
    EXPECT_EQ(entries.front().at(L"name"), L"9mm");
    // The admiral sits at index 50 in page order.
    EXPECT_EQ(entries[50].at(L"name"), L"admiral");
    EXPECT_EQ(entries.back().at(L"name"), L"utility trailer");
    std::set<std::wstring> keys;
    for (const auto& entry : entries) {
        const std::wstring& name = entry.at(L"name");
        // Each name must appear once, since it is the key for lines, kinds and display names.
        EXPECT_TRUE(keys.insert(name).second) << "twice: " << platform::wideToUtf8Lossy(name);
        EXPECT_FALSE(entry.at(L"imageID").empty());
        // The page drops its group filter as soon as one listed model has no
        // tag, so every vehicle needs one; weapons are not filtered.
        if (entry.at(L"category") == L"cars")
            EXPECT_FALSE(entry.at(L"tag").empty()) << platform::wideToUtf8Lossy(name);
        else
            EXPECT_EQ(entry.at(L"tag"), L"") << platform::wideToUtf8Lossy(name);
    }
    // The M4 is offered like every other weapon.
    EXPECT_TRUE(keys.count(L"m4"));
    EXPECT_EQ(entries[2].at(L"imageID"), L"armour.png");
}

TEST(ModelCatalog, EveryNameInEveryLanguage) {
    const auto& languages = gamedata::catalogLanguages();
    // The six language codes, in this order.
    EXPECT_EQ(languages, (std::vector<std::wstring>{L"ru", L"en", L"pt", L"fr", L"de", L"es"}));
    const auto& groups = gamedata::groupNames();
    const auto& models = gamedata::modelDisplayNames();
    for (const auto& entry : gamedata::modelEntries()) {
        const std::wstring& tag = entry.at(L"tag");
        for (const auto& language : languages) {
            // Every model has a non-empty name in every language. Group names are checked only for
            // tagged entries, which are the vehicles.
            EXPECT_FALSE(models.at(entry.at(L"name")).at(language).empty());
            if (!tag.empty()) {
                EXPECT_FALSE(groups.at(tag).at(language).empty()) << platform::wideToUtf8Lossy(tag);
            }
        }
    }
    // The game's English name, the same in every language.
    EXPECT_EQ(models.at(L"admiral").at(L"ru"), L"Admiral");
    EXPECT_EQ(models.at(L"knife").at(L"de"), L"Knife");
    EXPECT_EQ(groups.at(L"passenger").at(L"ru"), L"\u041b\u0435\u0433\u043a\u043e\u0432\u044b\u0435");
    EXPECT_EQ(groups.at(L"buses").at(L"pt"), L"\u00d4nibus");
    EXPECT_EQ(groups.at(L"other").at(L"fr"), L"Autrui");
}

// The catalog lines must find the player's stock lines with the editors'
// search, and give the model's columns by commas.
TEST(ModelCatalog, EveryLineFindsItsStockLine) {
    TempFolder folder;
    Strings vehicles, weapons;
    writeWholeFile(folder.file(L"vehicles.ide"), fixture("vehicles.ide"));
    writeWholeFile(folder.file(L"default.ide"), fixture("default.ide"));
    ASSERT_TRUE(vehicles.load(folder.file(L"vehicles.ide")));
    ASSERT_TRUE(weapons.load(folder.file(L"default.ide")));
    for (const auto& entry : gamedata::modelEntries()) {
        const std::string line = defaultLine(kGameSanAndreas, entry.at(L"name"));
        Strings& file = entry.at(L"category") == L"cars" ? vehicles : weapons;
        // Each catalog line must be found as a line start in the matching fixture, and the stock
        // line must share its first column, the id.
        ASSERT_TRUE(file.search(SEARCH_LINE_STARTING_WITH, line)) << line;
        EXPECT_EQ(getField(file.getSelectedLine(), 0), getField(line, 0));
        if (entry.at(L"category") == L"cars") {
            // One token, the model's name: a missing comma would join two columns.
            EXPECT_EQ(getField(line, 1).find_first_of(" \t"), std::string::npos) << line;
            EXPECT_NO_THROW(getField(line, 5));
            // Exactly six columns, 0 to 5, so index 6 throws.
            EXPECT_THROW(getField(line, 6), Error);
        }
    }
}

TEST(ModelCatalog, MendedLinesHaveTheCommaAfterTheModelName) {
    // The stock lines lack it; taken by commas, column 1 would be "emperor\t\temperor".
    EXPECT_EQ(getField("585,\temperor\t\temperor, \tcar, \t\tEMPEROR, \tEMPEROR", 1), "emperor\t\temperor");
    const struct {
        const wchar_t* key;
        const char* model;
        const char* handling;
    } mended[] = {{L"emperor", "emperor", "EMPEROR"}, {L"wayfarer", "wayfarer", "WAYFARER"}, {L"dodo", "dodo", "DODO"}};
    for (const auto& row : mended) {
        const std::string line = defaultLine(kGameSanAndreas, row.key);
        // With the comma added, columns 1 and 2 are the model name and column 4 the handling name.
        EXPECT_EQ(getField(line, 1), row.model);
        EXPECT_EQ(getField(line, 2), row.model);
        EXPECT_EQ(getField(line, 4), row.handling);
    }
}

}  // namespace
