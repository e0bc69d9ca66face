/*
 * Checks what Model gives the page: a category's models, the mod's texts, template strings and
 * first install settings. NoStorage answers a resource request with the resource name's own bytes,
 * so an image's data shows which imageID was asked for. CatalogGameData supplies a fixed catalog,
 * display names, group names and template strings. Each model() call builds a fresh Model from a
 * fixture or inline XML, with the fixture's shared game object. A hook stored on that object is
 * therefore seen by every Model built after it.
 */
#include "core/model.h"

#include <gtest/gtest.h>

#include "core/presenter_doubles.h"
#include "description/xml_data.h"
#include "support/fixtures.h"

namespace {

class NoStorage : public ICommonStorage {
public:
    std::vector<char> ReadDecryptedChunk(const std::wstring&) override { return {}; }
    // Echoing the name lets a test compare bytes with the requested name, as with "IMG_CHEETAH"
    // below.
    std::vector<char> ReadChunk(const std::wstring& name) override { return {name.begin(), name.end()}; }
    std::vector<char> ReadResource(const std::wstring& name) override { return {name.begin(), name.end()}; }
};

class ModelTest : public testing::Test {
protected:
    ModelTest() {
        // Two cars around one weapon check catalog order, and that filtering by category skips
        // colt45. The weapon also gives a default outside the cars.
        game->catalog = {{{L"category", L"cars"}, {L"name", L"admiral"}, {L"imageID", L"IMG_ADMIRAL"}, {L"tag", L"sedan"}},
                         {{L"category", L"weapons"}, {L"name", L"colt45"}, {L"imageID", L"IMG_COLT"}, {L"tag", L""}},
                         {{L"category", L"cars"}, {L"name", L"cheetah"}, {L"imageID", L"IMG_CHEETAH"}, {L"tag", L"sport"}}};
    }
    struct CatalogGameData : FakeGameData {
        std::vector<gamedata::CatalogEntry> catalog;
        std::vector<gamedata::CatalogEntry> modelCatalog() override { return catalog; }
        // Only admiral has display names, so cheetah shows what a missing name gives.
        std::unordered_map<std::wstring, gamedata::NamesByLanguage> modelDisplayNames() override {
            return {{L"admiral", {{L"en", L"Admiral"}, {L"ru", L"Адмирал"}}}};
        }
        std::unordered_map<std::wstring, gamedata::NamesByLanguage> groupNames() override {
            return {{L"sedan", {{L"en", L"Sedans"}}}};
        }
        TemplateStringTable templateStrings() override { return {{L"en", {{L"labelInstallButton", L"Install"}}}}; }
    };
    // An empty argument means the full description fixture; any other text is parsed as the
    // description itself.
    Model model(const std::string& xml = {}) {
        auto description = std::make_shared<XMLData>(xml.empty() ? readFixture("description_full.xml")
                                                                  : std::vector<char>(xml.begin(), xml.end()));
        return Model(std::make_shared<NoStorage>(), description, game);
    }
    std::shared_ptr<CatalogGameData> game = std::make_shared<CatalogGameData>();
};

TEST_F(ModelTest, ModelsOfTheCategoryInCatalogOrderWithTheDefaultMarked) {
    // The fixture's category is cars and its default model is admiral, as the assertions below
    // show.
    const auto models = model().getModModels(L"ru");
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].name, L"admiral");
    EXPECT_EQ(models[0].label, L"Адмирал");
    EXPECT_TRUE(models[0].isDefault);
    EXPECT_EQ(models[1].name, L"cheetah");
    EXPECT_EQ(models[1].label, L"");  // no display name: empty, no fall-back
    EXPECT_FALSE(models[1].isDefault);
    const auto picture = models[1].image->GetData();
    EXPECT_EQ(std::string(picture.begin(), picture.end()), "IMG_CHEETAH");
    // tagLabel comes from groupNames keyed by the entry's tag, here "sedan" to "Sedans".
    EXPECT_EQ(model().getModModels(L"en")[0].tagLabel, L"Sedans");

    // A category no entry has, and a default outside the category.
    EXPECT_TRUE(model("<data><category><alias>boats</alias></category></data>").getModModels(L"en").empty());
    // colt45 is a weapon, so with cars as the category no listed model matches the default.
    const auto other = model("<data><category><alias>cars</alias></category><parameters><replace>colt45</replace>"
                             "</parameters></data>").getModModels(L"en");
    EXPECT_TRUE(std::none_of(other.begin(), other.end(), [](const ModModel& m) { return m.isDefault; }));
}

TEST_F(ModelTest, ModTextsFallBackToEnglishAsAWhole) {
    // German texts are missing, so every field comes from English, not a mix.
    const ModStrings german = model().getModStrings(L"de");
    EXPECT_EQ(german.name, L"Admiral Classic");
    EXPECT_EQ(german.domain, L"www.gearsmithy.net");
    const ModStrings russian = model().getModStrings(L"ru");
    EXPECT_EQ(russian.name, L"Адмирал «Классик»");
    EXPECT_EQ(russian.domain, L"ru.gearsmithy.net");
    EXPECT_EQ(russian.published, L"2026-11-30");
}

TEST_F(ModelTest, TemplateStringsHaveNoFallBack) {
    EXPECT_EQ(model().getTemplateStrings(L"en").at(L"labelInstallButton"), L"Install");
    // An unknown language gives an empty table, not the English one.
    EXPECT_TRUE(model().getTemplateStrings(L"xx").empty());
}

TEST_F(ModelTest, FirstSettingsComeFromTheHookWhenThereIsOne) {
    InstallSettings plain = model().getInstallSettings();
    EXPECT_EQ(plain.language, L"en");
    EXPECT_EQ(plain.modModel, L"admiral");
    EXPECT_TRUE(plain.installPath.empty());

    auto hook = std::make_shared<ScriptedHook>(true);
    // The hook sees the record before Model returns it; the fixture offers 3 languages. Fields it
    // leaves alone, such as modModel, keep their plain values.
    hook->change = [](HookRecord& r) {
        EXPECT_EQ(r.languages.size(), 3u);
        r.installPath = L"/games/sa";
        r.language = L"ru";
    };
    // Stored on the shared game object, so the next model() call runs this hook.
    game->hooks[L"FormatInstallSettingsHook"] = hook;
    InstallSettings formatted = model().getInstallSettings();
    EXPECT_EQ(formatted.installPath, L"/games/sa");
    EXPECT_EQ(formatted.language, L"ru");
    EXPECT_EQ(formatted.modModel, L"admiral");
}

}  // namespace
