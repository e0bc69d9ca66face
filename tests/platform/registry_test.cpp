// The current user's registry, as the program uses it, the same on every
// platform: keys with parents, string values, names without letter case, a
// missing value as an answer and the system's reason for a failure.
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/child_process.h"
#include "platform/system_info.h"
#include "platform/text_encoding.h"
#include "support/child_roles.h"
#include "support/temp_folder.h"

namespace {

using Call = std::function<std::error_code(platform::RegistryKey&)>;

// Each value call, reduced to the error it reports.
const std::pair<const char*, Call> kValueCalls[] = {
    {"getString", [](platform::RegistryKey& k) { return k.getString(L"v").error(); }},
    {"setString", [](platform::RegistryKey& k) { return k.setString(L"v", L"x"); }},
    {"valueExists", [](platform::RegistryKey& k) { return k.valueExists(L"v").error(); }},
    {"deleteValue", [](platform::RegistryKey& k) { return k.deleteValue(L"v").error(); }},
};

// Each test works under its own randomly numbered root below the current user's software key, and
// TearDown deletes that root whatever the test did, discarding the result.
class Registry : public testing::Test {
protected:
    void SetUp() override {
        std::random_device device;
        root = L"Software\\GearsmithyTests\\platform" + std::to_wstring(device());
    }
    void TearDown() override { (void)platform::deleteRegistryKey(root); }

    // Joins the root and a relative path with a backslash, the registry's only separator as the
    // tests below show.
    std::wstring key(const std::wstring& below) const { return root + L"\\" + below; }
    // ASSERT inside a void helper returns only from the helper, so a failed create still lets the
    // calling test go on.
    void create(const std::wstring& path) {
        platform::RegistryKey k;
        ASSERT_FALSE(k.create(path));
        EXPECT_FALSE(k.close());
    }
    // Any error other than not-found fails the test; isOpen must agree with the result, so a
    // failed open leaves the key closed.
    bool opens(const std::wstring& path) {
        platform::RegistryKey k;
        const std::error_code error = k.open(path);
        EXPECT_TRUE(!error || error == std::errc::no_such_file_or_directory) << error.message();
        EXPECT_EQ(k.isOpen(), !error);
        return !error;
    }

    std::wstring root;
};

TEST_F(Registry, OpensOnlyAKeyThatExistsAndCreatesParents) {
    platform::RegistryKey k;
    // Before anything is created, opening reports not-found and leaves the key closed.
    EXPECT_EQ(k.open(key(L"games")), std::errc::no_such_file_or_directory);
    EXPECT_FALSE(k.isOpen());

    // One create makes all four levels, so each parent below must open.
    create(key(L"games\\gta-san-andreas\\mods\\m1-admiral"));
    const struct {
        const wchar_t* path;
        bool exists;
    } cases[] = {
        {L"games", true},
        {L"games\\gta-san-andreas", true},
        {L"games\\gta-san-andreas\\mods", true},
        {L"games\\gta-san-andreas\\mods\\m1-admiral", true},
        {L"GAMES\\Gta-San-Andreas\\MODS", true},  // key names have no letter case
        {L"games\\gta-san-andreas\\mods\\m2-infernus", false},
        {L"game", false},
        {L"games\\gta", false},
    };
    // "game" and "games\\gta" fail, so names are compared whole, never by prefix.
    for (const auto& c : cases) EXPECT_EQ(opens(key(c.path)), c.exists) << platform::wideToUtf8Lossy(c.path);

    // Creating a key that is there opens it, values and all.
    ASSERT_FALSE(k.create(key(L"games")));
    ASSERT_FALSE(k.setString(L"kept", L"yes"));
    ASSERT_FALSE(k.create(key(L"games")));
    EXPECT_EQ(*k.getString(L"kept"), L"yes");
}

TEST_F(Registry, KeyPathsAreReadAsWindowsReadsThem) {
    // The slash is part of one key name, so neither "a" nor "a\\b" exists.
    create(key(L"a/b"));
    create(key(L"\u043A\u043B\u044E\u0447"));
    create(key(L"space "));
    const struct {
        std::wstring path;
        bool exists;
    } cases[] = {
        {key(L"a/b"), true},  // a slash is a letter of a name
        {key(L"a"), false},
        {key(L"a\\b"), false},
        {key(L"a/b\\"), true},  // a trailing backslash ends nothing
        {root + L"\\\\a/b", true},  // nor does a doubled one
        {key(L"\u041A\u041B\u042E\u0427"), true},  // letter case is ignored in every alphabet
        {key(L"space "), true},
        {key(L"space"), false},  // spaces count
    };
    for (const auto& c : cases) EXPECT_EQ(opens(c.path), c.exists) << platform::wideToUtf8Lossy(c.path);

    // A path that starts at a backslash is no path.
    platform::RegistryKey k;
    // Open, create and delete all refuse a leading backslash with not-found; the two checks after
    // show that delete left "a/b" in place and create made no "new".
    EXPECT_EQ(k.open(L"\\" + key(L"a/b")), std::errc::no_such_file_or_directory);
    EXPECT_EQ(k.create(L"\\" + key(L"new")), std::errc::no_such_file_or_directory);
    EXPECT_EQ(platform::deleteRegistryKey(L"\\" + key(L"a/b")).error(), std::errc::no_such_file_or_directory);
    EXPECT_TRUE(opens(key(L"a/b")));
    EXPECT_FALSE(opens(key(L"new")));
}

// The cases cover an empty value, the empty name as the key's default value, a zero inside a
// three-character value, a 4000-character value and a 16383-character name.
TEST_F(Registry, ValuesReadBackAsWritten) {
    const struct {
        std::wstring name;
        std::wstring text;
    } cases[] = {
        {L"language", L"ru"},
        {L"empty", L""},
        {L"path", L"C:\\Games\\GTA San Andreas \u00AB\u0438\u0433\u0440\u0430\u00BB"},
        {L"long", std::wstring(4000, L'a')},
        {L"like wildcards %_!", L"100% _done_!"},
        {L"", L"the key's default value"},
        {L"\u0438\u043C\u044F", L"\u0437\u043D\u0430\u0447\u0435\u043D\u0438\u0435"},
        {L"zero inside", std::wstring(L"a\0b", 3)},
        {std::wstring(16383, L'n'), L"the longest name"},
    };
    platform::RegistryKey k;
    ASSERT_FALSE(k.create(root));
    // Names are cut to 20 characters in failure messages so the long name stays readable.
    for (const auto& c : cases)
        ASSERT_FALSE(k.setString(c.name, c.text)) << platform::wideToUtf8Lossy(c.name.substr(0, 20));
    ASSERT_FALSE(k.close());

    ASSERT_FALSE(k.open(root));
    for (const auto& c : cases) {
        const auto text = k.getString(c.name);
        ASSERT_TRUE(text) << text.error().message();
        // getString yields an expected of an optional string, so a present value compares as an
        // engaged optional.
        EXPECT_EQ(*text, std::optional<std::wstring>(c.text)) << platform::wideToUtf8Lossy(c.name.substr(0, 20));
        EXPECT_EQ(*k.valueExists(c.name), true);
    }
    // A second write replaces the value.
    ASSERT_FALSE(k.setString(L"language", L"de"));
    EXPECT_EQ(*k.getString(L"language"), std::optional<std::wstring>(L"de"));
    // Windows takes value names of up to 16383 characters.
    EXPECT_EQ(k.setString(std::wstring(16384, L'n'), L"x"), std::errc::invalid_argument);
}

// Case is ignored for value names too, including the non-Latin pair written and read in different
// case.
TEST_F(Registry, ValueNamesHaveNoLetterCase) {
    platform::RegistryKey k;
    ASSERT_FALSE(k.create(root));
    ASSERT_FALSE(k.setString(L"Language", L"en"));
    ASSERT_FALSE(k.setString(L"\u044F\u0437\u044B\u043A \u00E9t\u00E9", L"ru"));
    EXPECT_EQ(*k.getString(L"\u042F\u0417\u042B\u041A \u00C9T\u00C9"), std::optional<std::wstring>(L"ru"));
    for (const wchar_t* name : {L"Language", L"LANGUAGE", L"language", L"lAnGuAgE"}) {
        EXPECT_EQ(*k.getString(name), std::optional<std::wstring>(L"en")) << platform::wideToUtf8Lossy(name);
        EXPECT_EQ(*k.valueExists(name), true);
    }
    // Writing under another case replaces the existing value instead of adding a second one.
    ASSERT_FALSE(k.setString(L"LANGUAGE", L"fr"));
    EXPECT_EQ(*k.getString(L"language"), std::optional<std::wstring>(L"fr"));
    // deleteValue answers true when a value was removed, whatever case its name is given in.
    EXPECT_EQ(*k.deleteValue(L"LaNgUaGe"), true);
    EXPECT_EQ(*k.valueExists(L"Language"), false);
}

// A missing value is a successful answer, not an error: getString gives nullopt and valueExists
// and deleteValue give false.
TEST_F(Registry, AMissingValueIsAnAnswer) {
    platform::RegistryKey k;
    ASSERT_FALSE(k.create(root));
    const auto text = k.getString(L"v");
    ASSERT_TRUE(text) << text.error().message();
    EXPECT_EQ(*text, std::nullopt);
    EXPECT_EQ(*k.valueExists(L"v"), false);
    EXPECT_EQ(*k.deleteValue(L"v"), false);

    ASSERT_FALSE(k.setString(L"v", L"x"));
    EXPECT_EQ(*k.valueExists(L"v"), true);
    EXPECT_EQ(*k.deleteValue(L"v"), true);
    // The second delete finds nothing and answers false.
    EXPECT_EQ(*k.deleteValue(L"v"), false);
    EXPECT_EQ(*k.getString(L"v"), std::nullopt);
}

// Three ways of not being open are checked for every value call: never opened, closed, and a
// failed open; each reports bad_file_descriptor.
TEST_F(Registry, ValueCallsOnAKeyThatIsNotOpenFail) {
    for (const auto& [name, call] : kValueCalls) {
        platform::RegistryKey never;
        EXPECT_EQ(call(never), std::errc::bad_file_descriptor) << name;

        platform::RegistryKey closed;
        ASSERT_FALSE(closed.create(root));
        ASSERT_FALSE(closed.close());
        EXPECT_FALSE(closed.isOpen());
        EXPECT_EQ(call(closed), std::errc::bad_file_descriptor) << name;
        // Closing an already closed key is not an error.
        EXPECT_FALSE(closed.close()) << "closing twice";

        platform::RegistryKey missing;
        // The key does not exist, so open must return an error.
        ASSERT_TRUE(missing.open(key(L"missing")));
        EXPECT_EQ(call(missing), std::errc::bad_file_descriptor) << name;
    }
}

// Once the key is deleted under an open handle, every value call reports not-found, and setString
// does not bring the key back, as the open check after it shows.
TEST_F(Registry, ValueCallsOnAKeyDeletedSinceItWasOpenedFail) {
    for (const auto& [name, call] : kValueCalls) {
        platform::RegistryKey k;
        ASSERT_FALSE(k.create(key(L"doomed")));
        ASSERT_FALSE(k.setString(L"v", L"before"));
        // deleteRegistryKey answers an expected bool, true when something was deleted.
        ASSERT_EQ(*platform::deleteRegistryKey(key(L"doomed")), true);
        EXPECT_EQ(call(k), std::errc::no_such_file_or_directory) << name;
        EXPECT_FALSE(opens(key(L"doomed"))) << name;
    }
}

TEST_F(Registry, DeletingAKeyTakesEverythingBelowItAndNothingBeside) {
    const struct {
        const wchar_t* deleted;
        const wchar_t* kept;  // a sibling whose name matches the deleted one's start or pattern
    } cases[] = {
        {L"mods", L"modsx"},
        {L"a_b", L"axb"},
        {L"a%b", L"a%bc"},
        {L"a%c", L"aXYc"},
        {L"a!b", L"a!bb"},
        {L"deep\\er", L"deep\\erx"},
    };
    // Each case deletes a key with two levels of children and a value, then requires the sibling
    // to survive with its value.
    for (const auto& c : cases) {
        const std::wstring deleted = key(c.deleted), kept = key(c.kept);
        create(deleted + L"\\child\\grandchild");
        platform::RegistryKey k;
        // One RegistryKey is reused: each create reopens it on a new key before the next write.
        ASSERT_FALSE(k.create(deleted));
        ASSERT_FALSE(k.setString(L"value", L"gone"));
        ASSERT_FALSE(k.create(kept));
        ASSERT_FALSE(k.setString(L"value", L"kept"));
        ASSERT_FALSE(k.close());

        const auto result = platform::deleteRegistryKey(deleted);
        ASSERT_TRUE(result) << result.error().message();
        EXPECT_TRUE(*result);
        EXPECT_FALSE(opens(deleted)) << platform::wideToUtf8Lossy(c.deleted);
        EXPECT_FALSE(opens(deleted + L"\\child")) << platform::wideToUtf8Lossy(c.deleted);
        EXPECT_FALSE(opens(deleted + L"\\child\\grandchild")) << platform::wideToUtf8Lossy(c.deleted);
        ASSERT_FALSE(k.open(kept)) << platform::wideToUtf8Lossy(c.kept);
        EXPECT_EQ(*k.getString(L"value"), std::optional<std::wstring>(L"kept")) << platform::wideToUtf8Lossy(c.kept);
    }
}

TEST_F(Registry, DeletingAMissingKeyIsAnAnswerAndTheHiveIsNeverDeleted) {
    // Deleting a key that is not there succeeds and answers false.
    const auto missing = platform::deleteRegistryKey(key(L"missing"));
    ASSERT_TRUE(missing) << missing.error().message();
    EXPECT_FALSE(*missing);
    create(root);
    // Both the empty path and a lone backslash would mean the hive itself, and both are refused
    // with invalid_argument while the root stays.
    for (const wchar_t* hive : {L"", L"\\"})
        EXPECT_EQ(platform::deleteRegistryKey(hive).error(), std::errc::invalid_argument);
    EXPECT_TRUE(opens(root));
}

// The database that stands in for the registry on POSIX is set up by the first
// process that comes; two coming at once to a new one both get in. Windows has
// its registry already: the same writers must lose nothing there either.
TEST_F(Registry, TwoProcessesMeetingOnANewRegistryLoseNothing) {
    // GEARSMITHY_REGISTRY is pointed at a new database file in a temporary folder, and the
    // previous value, or an empty string when unset, is put back afterwards.
    TempFolder folder;
    const std::wstring database = folder.file(L"fresh.sqlite3");
    const char* kVariable = "GEARSMITHY_REGISTRY";
    const char* previous = std::getenv(kVariable);
    const std::wstring restore = previous ? platform::utf8ToWideLossy(previous) : std::wstring();
    ASSERT_FALSE(platform::setEnvironmentVariable(kVariable, database));
    const std::wstring self = *platform::executablePath();
    constexpr int kCount = 20;
    platform::ChildProcess first, second;
    // Both children start back to back so they meet on the new database, each writing kCount
    // values under the root with its own prefix.
    const std::error_code startedFirst =
        first.start(self, childArguments(L"registry-writer", {root, L"a", std::to_wstring(kCount)}));
    const std::error_code startedSecond =
        second.start(self, childArguments(L"registry-writer", {root, L"b", std::to_wstring(kCount)}));
    // -1 stands for a child that never started, so exitCodeOf is asked only of started ones.
    const int firstCode = startedFirst ? -1 : exitCodeOf(first);
    const int secondCode = startedSecond ? -1 : exitCodeOf(second);

    platform::RegistryKey k;
    const std::error_code opened = k.open(root);
    std::vector<std::optional<std::wstring>> values;
    // The values alternate a and b for each number, so index i holds prefix a or b of number i /
    // 2; index 5, for example, is "b2" and must read "value 2".
    for (int i = 0; !opened && i < kCount; ++i)
        for (const wchar_t* prefix : {L"a", L"b"}) values.push_back(*k.getString(prefix + std::to_wstring(i)));
    (void)k.close();
    (void)platform::deleteRegistryKey(root);
    ASSERT_FALSE(platform::setEnvironmentVariable(kVariable, restore));

    // Assertions wait until after cleanup, so a failure cannot leave the root or the changed
    // variable behind.
    ASSERT_FALSE(startedFirst);
    ASSERT_FALSE(startedSecond);
    EXPECT_EQ(firstCode, 0);
    EXPECT_EQ(secondCode, 0);
    ASSERT_FALSE(opened) << opened.message();
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], std::optional<std::wstring>(L"value " + std::to_wstring(i / 2))) << i;
}

}  // namespace
