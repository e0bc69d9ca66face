#include "system/system_utilities.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/child_process.h"
#include "platform/file_system.h"

namespace {

std::wstring fileName(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

TEST(SystemUtilities, KnowsItsOwnExecutable) {
    const std::wstring path = SystemUtilities::getExecutablePath();
    EXPECT_TRUE(platform::exists(path));
    const std::wstring folder = SystemUtilities::getExecutableFolder();
    EXPECT_TRUE(platform::isDirectory(folder));
    EXPECT_EQ(path.substr(0, folder.size()), folder);
    EXPECT_EQ(fileName(path).rfind(L"gearsmithy_tests", 0), 0u);
}

TEST(SystemUtilities, FindsARunningProcessByItsExactName) {
    const std::wstring self = fileName(SystemUtilities::getExecutablePath());
    EXPECT_NE(SystemUtilities::findProcess(self), 0u);
    std::wstring upper = self;
    for (auto& c : upper) c = static_cast<wchar_t>(towupper(c));
    EXPECT_EQ(SystemUtilities::findProcess(upper), 0u);
    EXPECT_EQ(SystemUtilities::findProcess(L"no-such-program-" + self), 0u);
}

TEST(SystemUtilities, FindsAGameRunningUnderWine) {
    // A Windows program run by Wine shows its Windows path as argv[0].
    if (SystemUtilities::getExecutablePath().ends_with(L".exe") || !platform::exists(L"/bin/bash"))
        GTEST_SKIP() << "native POSIX only";
    platform::ChildProcess game;
    ASSERT_FALSE(game.start(L"/bin/bash", {L"-c", L"exec -a 'C:\\Games\\Some Game\\some_game.exe' sleep 1"}));
    uint32_t found = 0;
    for (int attempt = 0; attempt < 100 && !found; ++attempt) {
        found = SystemUtilities::findProcess(L"some_game.exe");
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(found, 0u);
    EXPECT_EQ(SystemUtilities::findProcess(L"SOME_GAME.EXE"), 0u);
}

TEST(SystemUtilities, LanguageAndYear) {
    const std::wstring language = SystemUtilities::getSystemLanguage();
    EXPECT_FALSE(language.empty());
    EXPECT_EQ(language.find(L'-'), std::wstring::npos);
    const std::wstring year = SystemUtilities::getCurrentYear();
    ASSERT_EQ(year.size(), 4u);
    EXPECT_GE(std::stoi(year), 2024);
}

}  // namespace
