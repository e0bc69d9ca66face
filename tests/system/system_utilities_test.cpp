/*
 * Checks that the executable's reported path exists, lies inside its reported folder and has the
 * test binary's name. Also checks that the system language is a code with no hyphenated part and
 * that the current year has four digits.
 */
#include "system/system_utilities.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"

namespace {

// Everything after the last slash or backslash. With neither, npos + 1 wraps to 0 and the whole
// path comes back.
std::wstring fileName(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

TEST(SystemUtilities, KnowsItsOwnExecutable) {
    const std::wstring path = SystemUtilities::getExecutablePath();
    EXPECT_TRUE(platform::exists(path));
    const std::wstring folder = SystemUtilities::getExecutableFolder();
    EXPECT_TRUE(platform::isDirectory(folder));
    EXPECT_EQ(path.substr(0, folder.size()), folder);
    EXPECT_EQ(fileName(path).rfind(L"gearsmithy_tests", 0), 0u);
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
