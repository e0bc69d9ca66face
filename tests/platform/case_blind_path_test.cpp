// A path inside a folder finds what Windows would open, whatever the letter
// case of the names on the disk, and never leads out of the folder.
#include "platform/case_blind_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "support/temp_folder.h"

namespace {

bool onWindows() { return platform::preferredSeparator() == L'\\'; }

// Turns either separator into the platform's own, so cases written with backslashes also run on
// POSIX.
std::wstring withSeparators(std::wstring path) {
    for (auto& c : path)
        if (c == L'\\' || c == L'/') c = platform::preferredSeparator();
    return path;
}

class CaseBlindPath : public ::testing::Test {
protected:
    TempFolder root;
    void SetUp() override {
        // The folder names mix ASCII, Cyrillic capitals and an accented Latin capital, so matching
        // must fold case beyond ASCII.
        for (const wchar_t* name : {L"models", L"Data", L"\u0414\u0410\u041D\u041D\u042B\u0415", L"CAF\u00C9"})
            ASSERT_FALSE(platform::createDirectory(root.file(name)));
        add(L"models\\GTA3.IMG", "img");
        add(L"Data\\Vehicles.ide", "ide");
        add(L"\u0414\u0410\u041D\u041D\u042B\u0415\\\u0401\u043B\u043A\u0430.txt", "cyrillic");
        add(L"CAF\u00C9\\\u00C9T\u00C9.txt", "latin");
    }
    void add(const std::wstring& relative, const std::string& bytes) {
        writeWholeFile(root.file(withSeparators(relative)), bytes);
    }
    // Returns the error message with an "error: " prefix instead of failing, so a wrong resolution
    // shows up in the EXPECT_EQ output.
    std::string contentAt(const std::wstring& relative) {
        const auto path = platform::resolveInside(root.path(), relative);
        if (!path) return "error: " + path.error().message();
        const auto bytes = readWholeFile(*path);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(CaseBlindPath, FindsNamesWhateverTheirLetterCase) {
    struct Case {
        const wchar_t* relative;
        const wchar_t* onDisk;  // the spelling POSIX resolves to
        const char* content;
    };
    // Each request spells the names in another case and with other separators; the last one also
    // has a leading "." and a doubled separator, which must vanish.
    const Case cases[] = {
        {L"models\\gta3.img", L"models/GTA3.IMG", "img"},
        {L"MODELS/Gta3.Img", L"models/GTA3.IMG", "img"},
        {L"data\\vehicles.IDE", L"Data/Vehicles.ide", "ide"},
        {L"\u0434\u0430\u043D\u043D\u044B\u0435\\\u0451\u041B\u041A\u0410.TXT",
         L"\u0414\u0410\u041D\u041D\u042B\u0415/\u0401\u043B\u043A\u0430.txt", "cyrillic"},
        {L"caf\u00E9/\u00E9t\u00E9.txt", L"CAF\u00C9/\u00C9T\u00C9.txt", "latin"},
        {L".\\models\\\\gta3.img", L"models/GTA3.IMG", "img"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::wideToUtf8Lossy(c.relative));
        EXPECT_EQ(contentAt(c.relative), c.content);
        // Both platforms give the names as the folder holds them.
        EXPECT_EQ(*platform::resolveInside(root.path(), c.relative),
                  root.path() + platform::preferredSeparator() + withSeparators(c.onDisk));
    }
}

TEST_F(CaseBlindPath, KeepsWhatDoesNotExistAsWritten) {
    // Only the part that exists is respelt: "MODELS\New\Deeper.dff" takes models from the disk but
    // keeps New and Deeper as written. An empty path resolves to the root itself.
    const wchar_t* cases[][2] = {
        {L"models\\new.dff", L"models/new.dff"},
        {L"MODELS\\New\\Deeper.dff", L"models/New/Deeper.dff"},
        {L"Nowhere/data/GTA3.IMG", L"Nowhere/data/GTA3.IMG"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        const auto path = platform::resolveInside(root.path(), c[0]);
        ASSERT_TRUE(path) << path.error().message();
        const std::wstring expected = withSeparators(c[1]);
        EXPECT_EQ(*path, expected.empty() ? root.path() : root.path() + platform::preferredSeparator() + expected);
    }
}

TEST_F(CaseBlindPath, PrefersTheExactNameAndElseChoosesAlwaysTheSame) {
    // Windows cannot hold three names that differ only in case in one folder.
    if (onWindows()) GTEST_SKIP() << "Windows keeps one of the spellings only";
    add(L"Exact", "Exact");
    add(L"EXACT", "EXACT");
    add(L"exacT", "exacT");
    for (const wchar_t* name : {L"Exact", L"EXACT", L"exacT"})
        EXPECT_EQ(contentAt(name), platform::wideToUtf8Lossy(name));
    // With no exact match, the first name in code-point order wins. "EXACT" sorts before "Exact"
    // because 'X' is below 'x', and before "exacT" because 'E' is below 'e'.
    EXPECT_EQ(contentAt(L"exact"), "EXACT");  // the first of the names sorted
    EXPECT_EQ(contentAt(L"eXACT"), "EXACT");
}

TEST_F(CaseBlindPath, RefusesToClimbOut) {
    // Each path has a ".." step and each is refused with invalid_argument, even "models/..", which
    // would end at the root itself.
    for (const wchar_t* relative : {L"..\\outside", L"models\\..\\..\\x", L"models/.."})
        EXPECT_EQ(platform::resolveInside(root.path(), relative).error(), std::errc::invalid_argument);
}

TEST_F(CaseBlindPath, FollowsLinksOnlyWhileTheyStayInside) {
    TempFolder outside;
    writeWholeFile(outside.file(L"secret.txt"), std::string("secret"));
    std::error_code error;
    // Some systems do not let the process make links; if the first link fails, the test is
    // skipped.
    std::filesystem::create_directory_symlink(outside.path(), root.file(L"away"), error);
    if (error) GTEST_SKIP() << "links cannot be made here: " << error.message();
    std::filesystem::create_directory_symlink(root.file(L"Data"), root.file(L"near"), error);
    ASSERT_FALSE(error) << error.message();
    std::filesystem::create_symlink(outside.file(L"secret.txt"), root.file(withSeparators(L"models\\secret.txt")), error);
    ASSERT_FALSE(error) << error.message();
    std::filesystem::create_symlink(root.file(L"gone"), root.file(L"dangling"), error);
    ASSERT_FALSE(error) << error.message();

    // A link to a folder inside the root is followed, and the case-blind match goes on inside its
    // target.
    EXPECT_EQ(contentAt(L"near\\vehicles.ide"), "ide");
    const std::error_code refused = std::make_error_code(std::errc::operation_not_permitted);
    // Leaving the root through a link is refused with operation_not_permitted. This holds for the
    // link itself, a name behind it in any case, a new file behind it, a file link pointing out,
    // and a link whose target does not exist.
    for (const wchar_t* relative :
         {L"away", L"AWAY\\secret.txt", L"away\\new.txt", L"models\\secret.txt", L"Models\\SECRET.TXT", L"dangling"})
        EXPECT_EQ(platform::resolveInside(root.path(), relative).error(), refused)
            << platform::wideToUtf8Lossy(relative);
}

TEST_F(CaseBlindPath, FileExistsIgnoringCaseMatchesTheSameWay) {
    // The name is matched case-blind inside the given folder and may span subfolders. The result
    // is true only for a file, and false when the base folder is missing.
    EXPECT_TRUE(platform::fileExistsIgnoringCase(root.file(L"models"), L"gta3.img"));
    EXPECT_TRUE(platform::fileExistsIgnoringCase(root.file(L"CAF\u00C9"), L"\u00E9t\u00E9.TXT"));
    EXPECT_TRUE(platform::fileExistsIgnoringCase(root.path(), L"data\\VEHICLES.IDE"));
    EXPECT_FALSE(platform::fileExistsIgnoringCase(root.path(), L"models"));  // a folder
    EXPECT_FALSE(platform::fileExistsIgnoringCase(root.path(), L"gta3.img"));
    EXPECT_FALSE(platform::fileExistsIgnoringCase(root.file(L"none"), L"gta3.img"));
}

}  // namespace
