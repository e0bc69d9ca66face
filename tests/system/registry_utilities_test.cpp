/*
 * Exercises RegistryUtilities on a fresh key for each test: string values written and read back,
 * existence queries on a missing key, the limit on value length, and the name, info and system
 * reason each failing call reports. A last test has two child processes write into one key at the
 * same time.
 */
#include "system/registry_utilities.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "errors/application_exception.h"
#include "system/system_utilities.h"
#include "platform/child_process.h"
#include "platform/registry.h"
#include "platform/text_encoding.h"
#include "support/child_roles.h"
#include "support/exceptions.h"

namespace {

using namespace RegistryUtilities;


class RegistryTest : public testing::Test {
protected:
    void SetUp() override {
        // A random number under a shared parent keeps separate runs and leftovers from meeting on
        // one key. TearDown deletes the key only if it exists, so tests that never create it do
        // not fail in cleanup.
        std::random_device device;
        key = L"Software\\GearsmithyTests\\run" + std::to_wstring(device());
    }
    void TearDown() override {
        if (keyExists(key)) deleteKey(key);
    }
    std::wstring key;
};

TEST_F(RegistryTest, WritesAndReadsValues) {
    setStringValue(key, L"language", L"ru");
    setStringValue(key, L"path", L"C:\\Games\\GTA San Andreas \u00AB\u0438\u0433\u0440\u0430\u00BB");
    EXPECT_EQ(getStringValue(key, L"language"), L"ru");
    EXPECT_EQ(getStringValue(key, L"path"), L"C:\\Games\\GTA San Andreas \u00AB\u0438\u0433\u0440\u0430\u00BB");
    setStringValue(key, L"language", L"de");
    EXPECT_EQ(getStringValue(key, L"language"), L"de");
    setStringValue(key, L"empty", L"");
    EXPECT_EQ(getStringValue(key, L"empty"), L"");
    EXPECT_TRUE(valueExists(key, L"empty"));
}

TEST_F(RegistryTest, ExistenceQueriesNeverThrow) {
    EXPECT_FALSE(keyExists(key));
    EXPECT_FALSE(valueExists(key, L"x"));
    createKey(key);
    EXPECT_TRUE(keyExists(key));
    EXPECT_FALSE(valueExists(key, L"x"));
}

TEST_F(RegistryTest, ValuesOf260CharactersCannotBeRead) {
    setStringValue(key, L"fits", std::wstring(259, L'a'));
    EXPECT_EQ(getStringValue(key, L"fits").size(), 259u);
    setStringValue(key, L"long", std::wstring(260, L'a'));
    // applicationErrorOf hands back the thrown exception instead of letting it end the test, so
    // the fields below can be checked.
    const auto e = applicationErrorOf([&] { getStringValue(key, L"long"); });
    EXPECT_EQ(e.name, L"REGISTRY_GET_REG_SZ_VALUE");
    EXPECT_EQ(e.info, key + L"\\long");
}

// A failure of the system carries its words; a missing key or value found by
// the system's answer carries none.
TEST_F(RegistryTest, ReportsFailuresWithTheirCodesAndReasons) {
    platform::RegistryKey probe;
    // The expected reasons come from the platform layer itself: opening the key, which is still
    // missing here, and deleting the empty path. The asserts make sure both carry words, so the
    // cases that expect them check something.
    const std::wstring noSuchKey = systemReason(probe.open(key));
    ASSERT_FALSE(noSuchKey.empty());
    const std::wstring hiveReason = systemReason(platform::deleteRegistryKey(L"").error());
    ASSERT_FALSE(hiveReason.empty());
    struct Case {
        std::function<void()> run;
        const wchar_t* name;
        std::wstring info;
        std::wstring reason;
    };
    // Each case starts from the missing key unless it creates the key first. The last two cases
    // therefore fail at the value step: info names key and value joined by a backslash, and the
    // reason is empty.
    const Case cases[] = {
        {[&] { openKey(key); }, L"REGISTRY_OPEN_KEY", key, noSuchKey},
        {[&] { getStringValue(key, L"v"); }, L"REGISTRY_OPEN_KEY", key, noSuchKey},
        {[&] { deleteValue(key, L"v"); }, L"REGISTRY_OPEN_KEY", key, noSuchKey},
        {[&] { deleteKey(key); }, L"REGISTRY_DELETE_KEY", key, L""},
        {[&] { deleteKey(L""); }, L"REGISTRY_DELETE_KEY", L"", hiveReason},
        {[&] { createKey(key); getStringValue(key, L"v"); }, L"REGISTRY_GET_REG_SZ_VALUE", key + L"\\v", L""},
        {[&] { createKey(key); deleteValue(key, L"v"); }, L"REGISTRY_DELETE_PARAMETER", key + L"\\v", L""},
    };
    for (const auto& c : cases) {
        const auto e = applicationErrorOf(c.run);
        EXPECT_EQ(e.type, L"RegistryException");
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.info, c.info);
        EXPECT_EQ(e.reason, c.reason) << platform::wideToUtf8Lossy(c.name);
    }
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    const std::wstring self = SystemUtilities::getExecutablePath();
    constexpr int kCount = 60;
    platform::ChildProcess first, second;
    // Both children run this executable in the registry-writer role with different prefixes, and
    // both start before either is waited on, so their writes overlap. All 120 values must then be
    // present with their own text.
    ASSERT_FALSE(first.start(self, childArguments(L"registry-writer", {key, L"a", std::to_wstring(kCount)})));
    ASSERT_FALSE(second.start(self, childArguments(L"registry-writer", {key, L"b", std::to_wstring(kCount)})));
    EXPECT_EQ(exitCodeOf(first), 0);
    EXPECT_EQ(exitCodeOf(second), 0);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(getStringValue(key, L"a" + std::to_wstring(i)), L"value " + std::to_wstring(i));
        EXPECT_EQ(getStringValue(key, L"b" + std::to_wstring(i)), L"value " + std::to_wstring(i));
    }
}

}  // namespace
