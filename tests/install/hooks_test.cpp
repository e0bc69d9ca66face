/*
 * Tests the installer hooks, which are looked up by name in the shared game data and run against a
 * HookRecord made from InstallSettings, and checks what they store in and read back from the
 * registry. The fixture's run helper is the path into a hook: it turns the settings into a record
 * with the offered languages, calls the hook, and copies the record's settings back so a later
 * call sees the changes. Values that one hook stores under the settings, game and mods keys are
 * read back by FormatInstallSettingsHook, so tests pair a writing hook with formatted() to check
 * the round trip. The remaining tests pin the fixed game data: languages, executable names, hook
 * names, page tables and the model catalog.
 */
#include "install/hooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "system/registry_utilities.h"
#include "system/system_utilities.h"
#include "install/game_data.h"
#include "platform/child_process.h"
#include "platform/file_system.h"
#include "storage/file_utilities.h"
#include "support/child_roles.h"
#include "support/temp_folder.h"

namespace {

using namespace RegistryUtilities;

// The tests own the program's registry keys: natively a private database,
// under Wine the fresh prefix the test run makes.
class HooksTest : public testing::Test {
protected:
    // The settings key is deleted before and after each test, so a language or path stored by one
    // test is never read by the next; clear deletes only when the key exists.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        if (keyExists(Hooks::kSettingsKey)) deleteKey(Hooks::kSettingsKey);
    }
    // findHook throws std::out_of_range for an unknown name. copyBack writes the record's settings
    // into the caller's object, so the next call starts from whatever the hook changed.
    static bool run(const wchar_t* hook, InstallSettings& settings) {
        HookRecord record = makeHookRecord(settings, GameDataInstance()->languages());
        const bool result = GameDataInstance()->findHook(hook)->run(record);
        copyBack(record, settings);
        return result;
    }
    // Starts from an empty path and model, English and no flags, so everything that comes back was
    // filled in by the hook, either from stored values or from its own defaults.
    static InstallSettings formatted() {
        InstallSettings settings{L"", L"en", L"", {}};
        run(L"FormatInstallSettingsHook", settings);
        return settings;
    }
};

// Mirrors the hook's choice: the system language wins only when it is an offered code, so the
// expectations hold on a machine with any locale. An unoffered system language yields the
// fallback.
std::wstring offeredLocale(const std::wstring& fallback) {
    const std::wstring locale = SystemUtilities::getSystemLanguage();
    for (const auto& l : GameDataInstance()->languages())
        if (l.code == locale) return locale;
    return fallback;
}

TEST_F(HooksTest, FreshSystemGivesDefaults) {
    const InstallSettings s = formatted();
    // The default path is the program files folder, the platform separator and the game's folder
    // name.
    EXPECT_EQ(s.installPath, platform::programFilesFolder() + platform::preferredSeparator() + L"GTA San Andreas");
    EXPECT_EQ(s.language, offeredLocale(L"en"));
    for (const wchar_t* flag : {L"canChangeModModel", L"canChangeManualMode", L"canChangeRebuildArchives",
                                L"rebuildArchives"})
        EXPECT_EQ(s.installFlags.at(flag), L"true") << flag;
    // Manual mode gets no default: the flag is absent, not set to "false".
    EXPECT_EQ(s.installFlags.count(L"manualMode"), 0u);
}

TEST_F(HooksTest, StoredLanguageCountsOnlyWhenOffered) {
    InstallSettings s{L"", L"pt", L"", {}};
    // The language hook stores the chosen code under the settings key, and formatting reads it
    // back as long as it is an offered code.
    run(L"OnChangeLanguageHook", s);
    EXPECT_EQ(getStringValue(Hooks::kSettingsKey, L"language"), L"pt");
    EXPECT_EQ(formatted().language, L"pt");
    // A stored code that no offered language has is ignored, so the result falls back to the
    // system language or English.
    setStringValue(Hooks::kSettingsKey, L"language", L"xx");
    EXPECT_EQ(formatted().language, offeredLocale(L"en"));
}

TEST_F(HooksTest, ManualModeIsRememberedAndForgotten) {
    // The fields in order are install path, language, model and install flags.
    InstallSettings s{L"D:\\Mods", L"en", L"admiral", {{L"manualMode", L"true"}, {L"modID", L"m1"}}};
    // PreInstallHook stores manual mode and the install path under the game key, which is where
    // formatting later finds them.
    run(L"PreInstallHook", s);
    EXPECT_EQ(getStringValue(Hooks::kGameKey, L"manual_mode"), L"true");
    EXPECT_EQ(getStringValue(Hooks::kGameKey, L"install_path"), L"D:\\Mods");
    const InstallSettings back = formatted();
    EXPECT_EQ(back.installFlags.at(L"manualMode"), L"true");
    EXPECT_EQ(back.installPath, L"D:\\Mods");

    run(L"PostInstallHook", s);  // manual mode records no mod
    EXPECT_FALSE(keyExists(Hooks::kModsKey));

    s.installFlags[L"manualMode"] = L"True";  // anything but "true" is off
    run(L"PreInstallHook", s);
    // Any value other than exactly "true" deletes the stored value instead of storing "false".
    EXPECT_FALSE(valueExists(Hooks::kGameKey, L"manual_mode"));
    run(L"PreInstallHook", s);  // and deleting it again is no error
}

TEST_F(HooksTest, InstalledModIsRecordedUnderItsKey) {
    InstallSettings s{L"C:\\Games\\SA", L"en", L"admiral",
                      {{L"modID", L"m1"}, {L"modCategory", L"cars"}, {L"modName", L"Admiral Classic"}}};
    // The stored timestamp is std::time seconds, so it must fall between the moment before the
    // hook ran and one minute after it.
    const auto before = static_cast<long long>(std::time(nullptr));
    run(L"PostInstallHook", s);
    // The mod's key joins its id and the chosen model with a hyphen: id m1 and model admiral give
    // m1-admiral.
    const std::wstring key = std::wstring(Hooks::kModsKey) + L"\\m1-admiral";
    ASSERT_TRUE(keyExists(key));
    EXPECT_EQ(getStringValue(key, L"id"), L"m1");
    EXPECT_EQ(getStringValue(key, L"category"), L"cars");
    EXPECT_EQ(getStringValue(key, L"path"), L"C:\\Games\\SA");
    EXPECT_EQ(getStringValue(key, L"model"), L"admiral");
    EXPECT_EQ(getStringValue(key, L"name"), L"Admiral Classic");
    const long long stamp = std::stoll(getStringValue(key, L"timestamp"));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, before + 60);

    // With no model, the key is the bare id and no model value is written.
    s.modModel.clear();
    run(L"PostInstallHook", s);
    const std::wstring plain = std::wstring(Hooks::kModsKey) + L"\\m1";
    EXPECT_TRUE(keyExists(plain));
    EXPECT_FALSE(valueExists(plain, L"model"));
}

TEST_F(HooksTest, UninstallForgetsTheModAndToleratesAMissingKey) {
    InstallSettings installed{L"C:\\SA", L"en", L"admiral", {{L"modID", L"m1"}}};
    run(L"PostInstallHook", installed);
    // Uninstalling takes the model from the "model" flag rather than the model field, and must
    // still reach the m1-admiral key that the install made.
    InstallSettings uninstalled{L"", L"en", L"", {{L"modID", L"m1"}, {L"model", L"admiral"}}};
    run(L"PostUninstallHook", uninstalled);
    EXPECT_FALSE(keyExists(std::wstring(Hooks::kModsKey) + L"\\m1-admiral"));
    // A second uninstall, with the key already gone, must not throw.
    EXPECT_NO_THROW(run(L"PostUninstallHook", uninstalled));
}

TEST_F(HooksTest, FolderMustHoldTheGameUnlessManual) {
    TempFolder folder;
    InstallSettings automatic{folder.path(), L"en", L"", {}};
    InstallSettings manual{folder.path(), L"en", L"", {{L"manualMode", L"true"}}};
    // An automatic install needs the game executable in the folder, while manual mode needs only
    // the folder, so the empty folder passes only in manual mode.
    EXPECT_FALSE(run(L"ValidateInstallSettingsHook", automatic));
    EXPECT_TRUE(run(L"ValidateInstallSettingsHook", manual));

    // A two-byte file with an upper-case name is enough to pass, even though the game data lists
    // the executable names in lower case.
    writeWholeFile(folder.file(L"GTA_SA.EXE"), std::string("MZ"));
    EXPECT_TRUE(run(L"ValidateInstallSettingsHook", automatic));

    manual.installPath = folder.file(L"missing");
    // Even in manual mode, a path that does not exist is refused.
    EXPECT_FALSE(run(L"OnChangeInstallPathHook", manual));
}

TEST_F(HooksTest, RunningGameIsFound) {
    InstallSettings s{L"", L"en", L"", {}};
    // No process with a game executable name is running yet, so the check answers false.
    EXPECT_FALSE(run(L"CheckGameRunningHook", s));

    // A copy of this executable named like the game, kept busy for a while;
    // Windows does not tell executable names apart by letter case.
    TempFolder folder;
    const std::wstring self = SystemUtilities::getExecutablePath();
    const std::wstring game = folder.file(L"GTA_SA.EXE");
    FileUtilities::CopyFile(self, game);
    platform::ChildProcess child;
    // start returns a failure flag, so false means success. The copy runs this binary's sleep role
    // for 2500 milliseconds, which is long enough for the polling below.
    ASSERT_FALSE(child.start(game, childArguments(L"sleep", {L"2500"})));
    bool found = false;
    // The process may not be listed right after it starts, so the check is retried every 20
    // milliseconds for up to 150 tries, about three seconds in all.
    for (int attempt = 0; attempt < 150 && !found; ++attempt) {
        found = run(L"CheckGameRunningHook", s);
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(found);
    // The copy must still end normally, with exit code 0.
    EXPECT_EQ(exitCodeOf(child), 0);
}

TEST(HookRecord, OnlyTheSettingsTravelBack) {
    // This hook changes every part of the record, which shows which parts copyBack returns. Its
    // false result passes through unchanged.
    struct Changer : IHook {
        bool run(HookRecord& r) override {
            r.installPath = L"E:\\Other";
            r.installFlags[L"rebuildArchives"] = L"false";
            r.extra[L"lost"] = L"yes";
            return false;
        }
    } changer;
    InstallSettings s{L"C:\\SA", L"en", L"admiral", {{L"rebuildArchives", L"true"}}};
    HookRecord record = makeHookRecord(s);
    EXPECT_FALSE(changer.run(record));
    copyBack(record, s);
    // The path and flags travel back. The extra entry has no field in InstallSettings, and the
    // model, which the hook left alone, keeps its value.
    EXPECT_EQ(s.installPath, L"E:\\Other");
    EXPECT_EQ(s.installFlags.at(L"rebuildArchives"), L"false");
    EXPECT_FALSE(isSwitchOn(s.installFlags, L"rebuildArchives"));
    EXPECT_EQ(s.modModel, L"admiral");
}

TEST(InstallSettings, OnlyExactlyTrueIsOn) {
    // Matching is exact: a capital letter, "1", a trailing space and a missing key all count as
    // off.
    const InstallFlags flags{{L"a", L"true"}, {L"b", L"True"}, {L"c", L"1"}, {L"d", L"true "}};
    EXPECT_TRUE(isSwitchOn(flags, L"a"));
    for (const wchar_t* key : {L"b", L"c", L"d", L"missing"}) EXPECT_FALSE(isSwitchOn(flags, key)) << key;
}

TEST(GameData, FixedFacts) {
    auto data = GameDataInstance();
    const auto languages = data->languages();
    // There are six offered languages, Russian first and English last; index 1 carries the
    // Portuguese label with its accented letter.
    ASSERT_EQ(languages.size(), 6u);
    EXPECT_EQ(languages.front().code, L"ru");
    EXPECT_EQ(languages.back().code, L"en");
    EXPECT_EQ(languages[1].label, L"PORTUGU\u00CAS");
    EXPECT_EQ(data->gameAlias(), L"gta-san-andreas");
    // Executable names are stored in lower case, in both the hyphen and the underscore spelling.
    EXPECT_EQ(data->gameExecutables(), (std::vector<std::wstring>{L"gta-sa.exe", L"gta_sa.exe"}));
    for (const wchar_t* hook : {L"FormatInstallSettingsHook", L"PreInstallHook", L"OnChangeLanguageHook",
                                L"OnChangeInstallPathHook", L"ValidateInstallSettingsHook", L"PostInstallHook",
                                L"PostUninstallHook", L"CheckGameRunningHook"})
        EXPECT_NE(data->findHook(hook), nullptr) << hook;
    // findHook reports an unknown name by throwing, not by returning null.
    EXPECT_THROW(data->findHook(L"NoSuchHook"), std::out_of_range);
}

TEST(GameData, PageTablesCoverEveryOfferedLanguage) {
    auto data = GameDataInstance();
    const auto strings = data->templateStrings();
    for (const auto& language : data->languages()) {
        // Every offered language needs a string table containing the install button label, plus a
        // flag image keyed flag-<code>.
        ASSERT_EQ(strings.count(language.code), 1u) << language.label;
        EXPECT_EQ(strings.at(language.code).count(L"labelInstallButton"), 1u);
        EXPECT_EQ(data->templateImages().count(L"flag-" + language.code), 1u) << language.code;
    }
    EXPECT_NE(strings.at(L"en").at(L"copyright").find(SystemUtilities::getCurrentYear()), std::wstring::npos);
}

TEST(GameData, EveryOfferedModelHasItsNamesAndGroup) {
    auto data = GameDataInstance();
    const auto catalog = data->modelCatalog();
    const auto names = data->modelDisplayNames();
    const auto groups = data->groupNames();
    // The catalog holds 262 models. Each needs a non-empty display name in every offered language,
    // and a tagged model also needs its group name in every language.
    ASSERT_EQ(catalog.size(), 262u);
    for (const auto& entry : catalog) {
        const std::wstring& key = entry.at(L"name");
        for (const auto& language : data->languages()) {
            EXPECT_FALSE(names.at(key).at(language.code).empty()) << key;
            if (!entry.at(L"tag").empty()) {
                EXPECT_FALSE(groups.at(entry.at(L"tag")).at(language.code).empty());
            }
        }
        // A model has no tag exactly when its category is weapons.
        EXPECT_EQ(entry.at(L"tag").empty(), entry.at(L"category") == L"weapons") << key;
    }
}

}  // namespace
